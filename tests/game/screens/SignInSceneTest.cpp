// The sign-in screen against the real back office (menu-backoffice serve --demo).
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "backoffice/support/BackOfficeProcess.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"
#include "game/service/MenuGetter.h"
#include "game/service/ResturantLoginManager.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

class SignInSceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        backOffice.emplace(std::vector<std::string>{"--db", (folder.path / "menu.db").string(),
                                                    "--port", "0", "--demo"});
        ASSERT_TRUE(backOffice->Ready()) << backOffice->FirstLine() << backOffice->Stderr();
        MenuGetter::_apiURL =
            "http://" + backOffice->FirstLine().substr(std::string("listening on ").size()) + "/";
        content::RegisterContent(engine);
        engine.LoadScene("SignIn");
        Step(2);
        manager = engine.FindObjectOfType<ResturantLoginManager>();
        ASSERT_NE(manager, nullptr);
    }

    // Steps until the sign-in buttons are usable again or another scene opened.
    void AwaitAnswer() {
        for (int frame = 0; frame < 600; ++frame) {
            Step();
            if (manager == nullptr || engine.ActiveSceneName() != "SignIn" || manager->canLogin()) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "no answer to the sign-in";
    }

    bool ButtonsUsable(bool usable) const {
        return manager->loginButton->interactable() == usable &&
               manager->defaultLoginButton->interactable() == usable &&
               manager->ukrainianDefaultLoginButton->interactable() == usable;
    }

    std::string Failure() const { return manager->loginFailedText->text; }

    testsupport::TempDir folder;
    std::optional<backofficetest::ServerProcess> backOffice;
    ResturantLoginManager* manager = nullptr;
    engine::LogCapture log;
};

TEST_F(SignInSceneTest, APresetSignsInWhileTheButtonsAreGreyedThenOpensTheLanguageChoice) {
    ASSERT_TRUE(ButtonsUsable(true));
    EXPECT_EQ(Failure(), "");
    manager->LoginWithDefault();
    EXPECT_FALSE(manager->canLogin());
    EXPECT_TRUE(ButtonsUsable(false));
    // A second press while the attempt runs starts nothing.
    manager->LoginWithDefaultUkrainian();
    manager->TryLogin();
    EXPECT_EQ(manager->RunningTaskCount(), 1u);
    AwaitAnswer();
    Step();
    EXPECT_EQ(engine.ActiveSceneName(), "LanguageSelect");
}

TEST_F(SignInSceneTest, AWrongPasswordSaysSoAndLetsThePlayerTryAgain) {
    manager->loginTextField->SetText("demo@menu-trainer.local");
    manager->loginPasswordField->SetText("not the password");
    manager->TryLogin();
    EXPECT_TRUE(ButtonsUsable(false));
    AwaitAnswer();
    EXPECT_EQ(engine.ActiveSceneName(), "SignIn");
    EXPECT_EQ(Failure(), ResturantLoginManager::wrongCredentialsText);
    EXPECT_EQ(Failure(), "Password or email not correct :(");
    EXPECT_TRUE(ButtonsUsable(true));
    EXPECT_FALSE(log.Contains("not the password"));
}

TEST_F(SignInSceneTest, AnUnreachableServiceIsANetworkProblem) {
    backOffice->Stop();
    manager->LoginWithDefault();
    AwaitAnswer();
    EXPECT_EQ(engine.ActiveSceneName(), "SignIn");
    EXPECT_EQ(Failure(), "Network connection problem :(");
    EXPECT_TRUE(ButtonsUsable(true));
}

}  // namespace
