// Every text the sign-in screen's failure line can show fits on one line inside the form's
// column, in each shipped language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/localisation/LocalizationManager.h"
#include "game/screens/ScreenSupport.h"
#include "game/service/ResturantLoginManager.h"
#include "support/EngineFixture.h"

namespace {

class SignInTextsFitTest : public testsupport::EngineTest {};

TEST_F(SignInTextsFitTest, EveryFailureLineFitsTheFormsColumnInEveryLanguage) {
    content::RegisterContent(engine);
    engine.LoadScene("SignIn");
    Step(2);
    const auto* failure = screentest::ControlComponent<engine::Text>(engine, "Failure");
    engine::Object* field = screentest::FindControl(engine, "Email");
    ASSERT_TRUE(failure != nullptr && field != nullptr);
    // The fields' width is the form's column, inside the card's padding.
    const float column = engine::RectTransform::Of(*field).rect().width;

    engine::TextStyle style;
    style.fontSize = failure->fontSize;
    style.wrap = false;
    for (const auto& package : LocalizationManager::availableLanguages.value()) {
        LocalizationManager::SetLanguagePackage(package);
        const std::vector<std::string> texts = {
            LocalizationManager::GetLocalizedString(ResturantLoginManager::wrongCredentialsKey),
            LocalizationManager::GetLocalizedString(ResturantLoginManager::networkProblemKey),
            LocalizationManager::GetLocalizedString(ResturantLoginManager::noPresetAccountsKey),
            // The longest wait the back office asks for is 15 minutes.
            ResturantLoginManager::ThrottledMessage(15 * 60),
            ResturantLoginManager::ThrottledMessage(std::nullopt),
        };
        for (const std::string& text : texts) {
            SCOPED_TRACE(package->languageName + ": " + text);
            const float width = engine::LayoutText(style, text, 0.0f, 0.0f).preferredSize().x;
            EXPECT_GT(width, 0.0f);
            EXPECT_LE(width, column);
        }
    }
}

}  // namespace
