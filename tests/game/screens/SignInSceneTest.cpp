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
#include "engine/input/InputEvent.h"
#include "engine/input/InputService.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"
#include "game/localisation/LocalizationManager.h"
#include "game/screens/ScreenSupport.h"
#include "game/service/MenuGetter.h"
#include "game/service/PresetAccounts.h"
#include "game/service/ResturantLoginManager.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

// Each test gets its own server and database, and starts with the sign-in screen open and
// `manager` pointing at that screen's login manager. The engine itself comes from EngineTest.
class SignInSceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        backOffice.emplace(std::vector<std::string>{"--db", (folder.path / "menu.db").string(),
                                                    "--port", "0", "--demo"});
        // Also guards the next statement: substr throws if the first line is shorter than the 13
        // characters it cuts off.
        ASSERT_TRUE(backOffice->Ready()) << backOffice->FirstLine() << backOffice->Stderr();
        MenuGetter::_apiURL =
            "http://" + backOffice->FirstLine().substr(std::string("listening on ").size()) + "/";
        // The content has to be registered before a scene can be loaded from it by name.
        content::RegisterContent(engine);
        engine.LoadScene("SignIn");
        Step(2);
        manager = engine.FindObjectOfType<ResturantLoginManager>();
        ASSERT_NE(manager, nullptr);
    }

    // Steps until the sign-in buttons are usable again or another scene opened.
    void AwaitAnswer() {
        // At most 600 frames, which is at least 3 seconds of real time with the 5 ms pauses. A
        // frame runs before the first check, so input queued by the caller is handled before
        // canLogin is asked.
        for (int frame = 0; frame < 600; ++frame) {
            Step();
            // The scene name is compared before canLogin is called, so the pointer is not used
            // once another scene has replaced the sign-in screen.
            if (manager == nullptr || engine.ActiveSceneName() != "SignIn" || manager->canLogin()) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Records the failure without ending the test, so the caller's own checks still run and
        // show the state reached.
        ADD_FAILURE() << "no answer to the sign-in";
    }

    // The three buttons that start a sign-in, greyed out together while one runs.
    bool ButtonsUsable(bool usable) {
        // All three must be in the asked state. ButtonsUsable(false) is therefore not the opposite
        // of ButtonsUsable(true): with one button greyed and two usable, or with one missing, both
        // return false.
        for (const char* name : {"SignInButton", "DefaultAccountButton", "DemoAccountButton"}) {
            const auto* button = screentest::ControlComponent<engine::Button>(engine, name);
            if (button == nullptr || button->interactable() != usable) {
                return false;
            }
        }
        return true;
    }

    std::string Failure() {
        const auto* label = screentest::ControlComponent<engine::Text>(engine, "Failure");
        return label != nullptr ? label->text : "<no label>";
    }

    // Clicks a field and types into it, as a player does.
    void TypeInto(const char* field, const std::string& text) {
        screentest::ClickControl(engine, field);
        screentest::Type(engine, text);
        const auto* input = screentest::ControlComponent<engine::InputField>(engine, field);
        ASSERT_NE(input, nullptr);
        // Compares the whole content, so this helper is for a field that is empty beforehand.
        ASSERT_EQ(input->text(), text);
    }

    testsupport::TempDir folder;
    // Optional because it is started in SetUp, once `folder` exists.
    std::optional<backofficetest::ServerProcess> backOffice;
    // Not owned; it was found in the scene and is meant for use only while the sign-in screen is
    // open.
    ResturantLoginManager* manager = nullptr;
    engine::LogCapture log;
};

TEST_F(SignInSceneTest, APresetSignsInWhileTheButtonsAreGreyedThenOpensTheLanguageChoice) {
    ASSERT_TRUE(ButtonsUsable(true));
    EXPECT_EQ(Failure(), "");
    screentest::ClickControl(engine, "DefaultAccountButton");
    // Checked before any waiting, while the attempt is still on its way.
    EXPECT_FALSE(manager->canLogin());
    EXPECT_TRUE(ButtonsUsable(false));
    // Pressing again while the attempt runs starts nothing.
    screentest::ClickControl(engine, "DemoAccountButton");
    screentest::ClickControl(engine, "SignInButton");
    // The one task is the first preset's; a second would mean that a greyed button had still
    // started an attempt.
    EXPECT_EQ(manager->RunningTaskCount(), 1u);
    AwaitAnswer();
    // AwaitAnswer may return because canLogin holds again while SignIn is still active. One more
    // frame lets the scene change happen.
    Step();
    EXPECT_EQ(engine.ActiveSceneName(), "LanguageSelect");
}

// A player at a keyboard: the e-mail, Tab to the password, Enter to sign in.
TEST_F(SignInSceneTest, TabMovesToThePasswordAndEnterSignsIn) {
    auto& input = engine.Service<engine::InputService>();
    TypeInto("Email", "demo@menu-trainer.local");
    // Three events for a single frame. They must be handled in order, with the focus moving in
    // between: Tab leaves the e-mail, the text lands in the password, and Enter submits what was
    // just typed.
    input.Queue(engine::InputEvent::KeyPress(engine::Key::Tab));
    input.Queue(engine::InputEvent::Typed("not the password"));
    input.Queue(engine::InputEvent::KeyPress(engine::Key::Enter));
    Step();
    const auto* password = screentest::ControlComponent<engine::InputField>(engine, "Password");
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->text(), "not the password");
    EXPECT_TRUE(ButtonsUsable(false)) << "Enter pressed the sign-in button";
    // Enter again while the attempt runs starts nothing, as a press of the greyed button would.
    input.Queue(engine::InputEvent::KeyPress(engine::Key::Enter));
    Step();
    EXPECT_EQ(manager->RunningTaskCount(), 1u);
    AwaitAnswer();
    EXPECT_EQ(Failure(), "Password or email not correct :(");

    // Shift+Tab goes back to the e-mail, whose Enter signs in too.
    input.Queue(engine::InputEvent::KeyPress(engine::Key::Tab, true));
    // Erasing takes off the last character and typing adds at the end: "local" becomes "loca",
    // then "locaL". The capital letter shows that the edit reached the e-mail and that the rest of
    // its text was kept.
    input.Queue(engine::InputEvent::EraseKey());
    input.Queue(engine::InputEvent::Typed("L"));
    Step();
    const auto* email = screentest::ControlComponent<engine::InputField>(engine, "Email");
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(email->text(), "demo@menu-trainer.locaL");
    EXPECT_EQ(password->text(), "not the password");
    // Undoes the edit, as the last sign-in needs the right address. It has to reach the e-mail
    // before the click below moves the focus.
    input.Queue(engine::InputEvent::EraseKey());
    input.Queue(engine::InputEvent::Typed("l"));
    screentest::ClickControl(engine, "Password");
    // "not the password" has 16 characters, so this empties the field before the right password is
    // typed.
    for (int i = 0; i < 16; ++i) {
        input.Queue(engine::InputEvent::EraseKey());
    }
    input.Queue(engine::InputEvent::Typed("demo"));
    // Enter is pressed from the e-mail this time, with both fields already filled in.
    input.Queue(engine::InputEvent::KeyPress(engine::Key::Tab, true));
    input.Queue(engine::InputEvent::KeyPress(engine::Key::Enter));
    Step();
    AwaitAnswer();
    Step();
    EXPECT_EQ(engine.ActiveSceneName(), "LanguageSelect");
}

TEST_F(SignInSceneTest, BackToTheAppWithoutAHostClosesTheGame) {
    // Makes sure that the request seen below comes from the button.
    EXPECT_FALSE(engine.QuitRequested());
    screentest::ClickControl(engine, "ExitButton");
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_TRUE(log.Contains("no host app to go back to"));
}

TEST_F(SignInSceneTest, AWrongPasswordSaysSoInThePlayersLanguageAndLetsThemTryAgain) {
    const struct {
        const char* language;
        const char* said;
    } cases[] = {
        {"English", "Password or email not correct :("},
        {"Ukrainian", "Неправильна пошта або пароль :("},
    };
    // Typed once for both rounds: the fields keep their text after a failed attempt, so the second
    // round sends the same account again.
    TypeInto("Email", "demo@menu-trainer.local");
    TypeInto("Password", "not the password");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Changed while the screen is open, so the message has to follow the language in force at
        // the time of the attempt.
        LocalizationManager::SetLanguagePackage(
            LocalizationManager::GetLanguagePackage(c.language));
        screentest::ClickControl(engine, "SignInButton");
        EXPECT_TRUE(ButtonsUsable(false));
        AwaitAnswer();
        EXPECT_EQ(engine.ActiveSceneName(), "SignIn");
        EXPECT_EQ(Failure(), c.said);
        EXPECT_TRUE(ButtonsUsable(true));
        EXPECT_EQ(screentest::ShownControl(engine, "SavedMenuButton"), nullptr)
            << "the network was there; a stored menu is no help";
    }
    // The log is not cleared between the rounds, so this covers both attempts and the typing
    // before them.
    EXPECT_FALSE(log.Contains("not the password"));
    EXPECT_FALSE(log.Contains("demo@menu-trainer.local"));
}

TEST_F(SignInSceneTest, AnUnreachableServiceIsANetworkProblem) {
    // Stopped only after SetUp has opened the screen, so it is the sign-in itself that finds
    // nobody there.
    backOffice->Stop();
    screentest::ClickControl(engine, "DefaultAccountButton");
    AwaitAnswer();
    EXPECT_EQ(engine.ActiveSceneName(), "SignIn");
    EXPECT_EQ(Failure(), "Network connection problem :(");
    EXPECT_TRUE(ButtonsUsable(true));
}

// The service counts failed sign-ins of an account and refuses more once there are too many.
TEST_F(SignInSceneTest, AThrottledSignInSaysWhenToTryAgainNotThatThePasswordIsWrong) {
    TypeInto("Email", "demo@menu-trainer.local");
    TypeInto("Password", "not the password");
    // Stops at the first throttled answer instead of relying on the exact number of tries allowed;
    // ten is only the upper limit.
    for (int attempt = 0; attempt < 10 && !MenuGetter::loginThrottled; ++attempt) {
        screentest::ClickControl(engine, "SignInButton");
        AwaitAnswer();
    }
    ASSERT_TRUE(MenuGetter::loginThrottled) << Failure();
    // Fatal, because the value is dereferenced below.
    ASSERT_TRUE(MenuGetter::loginRetryAfterSeconds.has_value());
    // The back office's first wait is a minute; the message rounds up to whole minutes.
    EXPECT_GT(*MenuGetter::loginRetryAfterSeconds, 0);
    EXPECT_LE(*MenuGetter::loginRetryAfterSeconds, 60);
    // Any wait from 1 to 60 seconds rounds up to 1 minute, so the text is the same however many
    // seconds have already passed.
    EXPECT_EQ(Failure(), "Too many tries. Try again in 1 min.");
    EXPECT_TRUE(ButtonsUsable(true));
}

TEST_F(SignInSceneTest, WithoutPresetAccountsThePresetButtonsSaySoInThePlayersLanguage) {
    // PresetAccounts::file is shared by the whole process. The destructor puts the old path back
    // however the test ends, even when at() throws below; otherwise later tests would look for
    // presets in a missing file. It must be created before the path is changed.
    struct PresetsFile {
        std::string shipped = PresetAccounts::file;
        ~PresetsFile() { PresetAccounts::file = shipped; }
    } restore;
    PresetAccounts::file = (folder.path / "no-such-presets").string();
    const struct {
        const char* language;
        const char* button;
    } cases[] = {
        {"English", "DefaultAccountButton"},
        {"English", "DemoAccountButton"},
        {"Ukrainian", "DefaultAccountButton"},
        {"Ukrainian", "DemoAccountButton"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + ", " + c.button);
        LocalizationManager::SetLanguagePackage(
            LocalizationManager::GetLanguagePackage(c.language));
        // Each round has to log the error itself; a line left from the round before would hide a
        // silent button.
        log.Clear();
        screentest::ClickControl(engine, c.button);
        // Read straight from the package, where at() throws if the language has no entry for the
        // key, so a missing translation fails the test.
        const auto& said = LocalizationManager::currentPackage->words.at(
            ResturantLoginManager::noPresetAccountsKey);
        EXPECT_EQ(Failure(), said.at(0));
        // Rules out that the two messages share one text, which would tell the player that the
        // password was wrong.
        EXPECT_NE(Failure(), LocalizationManager::GetLocalizedString(
                                 ResturantLoginManager::wrongCredentialsKey));
        EXPECT_TRUE(log.ContainsError("this build has no preset accounts"));
        EXPECT_EQ(manager->RunningTaskCount(), 0u) << "no sign-in without an account";
        EXPECT_TRUE(ButtonsUsable(true));
    }
}

}  // namespace
