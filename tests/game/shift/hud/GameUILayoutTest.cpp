// The shift's UI template as a player meets it: every text it shows fits its rectangle on one
// line in each shipped language, and every control is a touch target of at least 120 x 120
// design pixels, at least 24 pixels from the other controls of its screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/core/Object.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/GameResources.h"
#include "game/localisation/LocalizationManager.h"
#include "game/localisation/SetLocalizedText.h"
#include "support/EngineFixture.h"
#include "support/TouchTargets.h"

namespace {

class GameUILayoutTest : public testsupport::EngineTest {
protected:
    // The content must be registered before the UI is asked for, or there is nothing for GetGameUI
    // to find. The ASSERT ends SetUp on null, but the tests below depend on ui without testing it
    // again.
    void SetUp() override {
        content::RegisterContent(engine);
        ui = GameResources::GetGameUI();
        ASSERT_NE(ui, nullptr);
        Step();
    }

    // Searches just the direct children of ui's first child, which is taken to be the safe area.
    // An unknown name records a failure without stopping the test and gives nullptr, so a caller
    // has to assert on the result before using it.
    engine::Object* Child(const char* name) const {
        engine::Object& safeArea = *ui->GetChild(0);
        for (std::size_t i = 0; i < safeArea.childCount(); ++i) {
            if (safeArea.GetChild(i)->name == name) {
                return safeArea.GetChild(i);
            }
        }
        ADD_FAILURE() << "no " << name;
        return nullptr;
    }

    engine::Object* ui = nullptr;
};

TEST_F(GameUILayoutTest, EveryTextFitsItsRectangleInEveryLanguage) {
    LocalizationManager::Intialize();
    const auto labels = ui->GetComponentsInChildren<SetLocalizedText>(true);
    // Without a lower bound, a template that lost its labels would pass, because the loops below
    // would have nothing to check.
    ASSERT_GE(labels.size(), 15u);
    for (const auto& package : LocalizationManager::availableLanguages.value()) {
        LocalizationManager::SetLanguagePackage(package);
        for (const SetLocalizedText* label : labels) {
            const auto* text = label->object().GetComponent<engine::Text>();
            ASSERT_NE(text, nullptr) << label->key;
            const std::string shown = LocalizationManager::GetLocalizedString(label->key);
            SCOPED_TRACE(package->languageName + ": " + shown);
            // A key without a translation would otherwise be measured by its placeholder text,
            // which might well fit.
            EXPECT_EQ(shown.find(LocalizationManager::missingKeyText), std::string::npos);
            engine::TextStyle style;
            style.fontSize = text->fontSize;
            // With wrapping off, the preferred width is that of the whole text on one line, which
            // is then held against the width of the label's rectangle.
            style.wrap = false;
            const float width = engine::LayoutText(style, shown, 0.0f, 0.0f).preferredSize().x;
            EXPECT_LE(width, engine::RectTransform::Of(label->object()).rect().width);
        }
    }
}

TEST_F(GameUILayoutTest, ControlsAreLargeTouchTargetsApartFromEachOther) {
    for (const char* screen : {"HUD", "PauseScreen", "EndScreen"}) {
        SCOPED_TRACE(screen);
        engine::Object* holder = Child(screen);
        ASSERT_NE(holder, nullptr);
        holder->SetActive(true);
        std::vector<touchtargets::DesignBox> boxes;
        for (const engine::Button* button : holder->GetComponentsInChildren<engine::Button>(true)) {
            boxes.push_back(touchtargets::DesignBoxOf(button->object()));
        }
        // Distances need at least two boxes, so a screen that lost its buttons has to fail here
        // instead of passing unmeasured.
        ASSERT_GE(boxes.size(), 3u);
        touchtargets::ExpectLargeAndApart(boxes);
    }
}

}  // namespace
