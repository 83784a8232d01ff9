// What the sign-in screen remembers from one start to the next, against the real back office
// (menu-backoffice serve --demo). Each start is a fresh Engine on the same data folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "backoffice/support/BackOfficeProcess.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/files/Files.h"
#include "engine/storage/Settings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"
#include "game/catalogue/MealManager.h"
#include "game/localisation/LocalizationManager.h"
#include "game/screens/ScreenSupport.h"
#include "game/service/MenuGetter.h"
#include "game/service/RememberedSignIn.h"
#include "game/service/ResturantLoginManager.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* demoEmail = "demo@menu-trainer.local";
constexpr const char* demoPassword = "demo";
// One category with a meal, as the loading screen stores it.
constexpr const char* storedMenu =
    R"({"catagories":[{"name":"Soups","image":"soups.png","index":0,)"
    R"("menuItems":[{"name":"Borscht","image":"","price":5,"cookingTime":8}]}]})";

class SignInMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp makes GoogleTest skip the test body, so no test runs against
        // a server that did not start. The message carries what the process printed.
        ASSERT_TRUE(backOffice.Ready()) << backOffice.FirstLine() << backOffice.Stderr();
    }

    // A new start of the game on the same data folder; nothing opened yet.
    engine::Engine& NewRun() {
        // The old Engine is destroyed before the next one is built, so two never have the data
        // folder open at once.
        run.reset();
        run.emplace(engine::EngineConfig{data.str(), 3u});
        // Set after the Engine, which resets the client's address.
        MenuGetter::_apiURL = "http://127.0.0.1:" + std::to_string(backOffice.Port()) + "/";
        content::RegisterContent(*run);
        // Drops the lines of the previous start. Without this, an old "scene loaded: LoadScene"
        // would satisfy AwaitScene in the new run at once.
        log.Clear();
        return *run;
    }

    // Does not check which scene is active afterwards, because a remembered sign-in may already be
    // moving on from the one opened here.
    void Open(const std::string& scene) {
        run->LoadScene(scene);
        Step(2);
    }

    // Each frame advances the game by a fixed 1/60 second, however long it really takes.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            run->Frame(1.0f / 60.0f);
        }
    }

    // Steps until `done` holds, waiting a little each frame for the back office's answers.
    bool StepUntil(const std::function<bool()>& done) {
        // Gives up after 3600 frames, which is 60 seconds of game time and at least 7.2 seconds of
        // real time with the 2 ms pauses. The condition is tested before each frame, so one that
        // already holds costs no frame.
        for (int frame = 0; frame < 60 * 60 && !done(); ++frame) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more so that a condition met on the very last frame still counts.
        return done();
    }

    // Waits for the log line, then gives the scene two frames and checks that it is still the
    // active one. The log is cleared only by NewRun, so awaiting the same scene a second time
    // within one run does not wait for a second load.
    bool AwaitScene(const std::string& scene) {
        const bool loaded = StepUntil([&] { return log.Contains("scene loaded: " + scene); });
        Step(2);
        return loaded && run->ActiveSceneName() == scene;
    }

    // Only for use while a scene holding a ResturantLoginManager is open, since the found pointer
    // is dereferenced directly.
    ResturantLoginManager& Manager() { return *run->FindObjectOfType<ResturantLoginManager>(); }

    // Steps until the attempt running on the sign-in screen has its answer.
    void AwaitAnswer() {
        // The scene name is tested first: once the sign-in screen has been left, Manager() must
        // not be called, and the short circuit prevents it.
        EXPECT_TRUE(
            StepUntil([&] { return run->ActiveSceneName() != "SignIn" || Manager().canLogin(); }));
    }

    // The click gives the field the focus, which decides where the typed text goes.
    void TypeInto(const char* field, const std::string& text) {
        screentest::ClickControl(*run, field);
        screentest::Type(*run, text);
    }

    // The typed demo account signs in and the language choice opens.
    void TypedSignIn() {
        TypeInto("Email", demoEmail);
        TypeInto("Password", demoPassword);
        screentest::ClickControl(*run, "SignInButton");
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(AwaitScene("LanguageSelect")) << run->ActiveSceneName();
    }

    // Signs in without anything being typed, so this path leaves no typed e-mail to offer on a
    // later start.
    void PresetSignIn() {
        screentest::ClickControl(*run, "DefaultAccountButton");
        ASSERT_TRUE(AwaitScene("LanguageSelect")) << run->ActiveSceneName();
    }

    // The placeholder turns a missing label into a readable mismatch in the caller's comparison
    // instead of a null dereference.
    std::string Failure() {
        const auto* label = screentest::ControlComponent<engine::Text>(*run, "Failure");
        return label != nullptr ? label->text : "<no label>";
    }

    std::string CookieFile() const {
        return (data.path / std::string(RememberedSignIn::cookieFileName)).string();
    }

    // Declaration order matters from here on: the server's arguments use this folder, so it must
    // be built first, and members are destroyed in reverse, so the folder outlasts the server.
    testsupport::TempDir folder;
    // Port 0 lets the system pick a free port; NewRun asks for the chosen one through Port().
    backofficetest::ServerProcess backOffice{
        {"--db", (folder.path / "menu.db").string(), "--port", "0", "--demo"}};
    // Belongs to the fixture and not to a run, so it is what carries anything over from one NewRun
    // to the next.
    testsupport::TempDir data;
    engine::LogCapture log;
    // Empty until the first NewRun, and last in the class so that the Engine goes before the log
    // capture and the data folder.
    std::optional<engine::Engine> run;
};

TEST_F(SignInMemoryTest, AfterASignInAndALanguageChoiceTheNextStartGoesStraightToTheMenu) {
    NewRun();
    Open("SignIn");
    TypedSignIn();
    screentest::ClickControl(*run, "LanguageChoice", "Українська");
    ASSERT_TRUE(AwaitScene("LoadScene"));

    // The session is in a file of its own that only the user reads, and nowhere else.
    struct stat status {};
    ASSERT_EQ(::stat(CookieFile().c_str(), &status), 0);
    // The mask drops the file type bits and leaves the permissions: 0600 is read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const std::string cookies = engine::Files::ReadText(CookieFile()).value_or("");
    // Takes up to 64 characters after the last tab, which leaves out a line end behind the token.
    // With no tab, npos + 1 wraps to 0 and the text is read from its start.
    const std::string token = cookies.substr(cookies.rfind('\t') + 1, 64);
    ASSERT_EQ(token.size(), 64u) << "the service's session token is 64 hex digits";
    // SQLite may keep recent writes in the write-ahead log before they reach the main file, so
    // both are searched while the Engine is still running. Either may be absent, hence the
    // existence check.
    for (const char* settingsFile : {"settings.sqlite", "settings.sqlite-wal"}) {
        if (fs::exists(data.path / settingsFile)) {
            const std::string stored =
                engine::Files::ReadText((data.path / settingsFile).string()).value_or("");
            EXPECT_EQ(stored.find(token), std::string::npos) << settingsFile;
        }
    }
    EXPECT_FALSE(log.Contains(token));
    EXPECT_FALSE(log.Contains(demoEmail));

    NewRun();
    Open("SignIn");
    ASSERT_TRUE(AwaitScene("LoadScene")) << run->ActiveSceneName();
    // NewRun cleared the log, so this speaks for the second start alone.
    EXPECT_FALSE(log.Contains("scene loaded: LanguageSelect"));
    EXPECT_EQ(LocalizationManager::currentPackage->languageName, "Ukrainian");
    // The menu has to arrive before the next check means anything, as a refusal could only be
    // logged once the service has been asked.
    ASSERT_TRUE(StepUntil([&] { return log.Contains("LOADED_MENU"); }));
    EXPECT_FALSE(log.Contains("refused the session"));
    EXPECT_FALSE(log.Contains(token));
}

// The first run ends on the language screen with nothing chosen, so the second start has a session
// but no language to go on with.
TEST_F(SignInMemoryTest, AKeptSignInWithoutALanguageChoiceOpensTheLanguageChoice) {
    NewRun();
    Open("SignIn");
    PresetSignIn();

    NewRun();
    Open("SignIn");
    EXPECT_TRUE(AwaitScene("LanguageSelect")) << run->ActiveSceneName();
}

// Once the sign-in is forgotten (a refused session, the developer panel) the form shows again.
TEST_F(SignInMemoryTest, TheFormComesBackWithTheLastTypedEmailAndThePasswordFocused) {
    const struct {
        const char* name;
        bool typed;
        const char* emailShown;
    } cases[] = {{"typed", true, demoEmail}, {"preset", false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share the fixture's data folder, so the settings of the typed case would
        // otherwise show its e-mail in the preset case. The cookie file is already gone by then,
        // through Forget.
        NewRun().settings().DeleteAll();
        Open("SignIn");
        if (c.typed) {
            TypedSignIn();
        } else {
            PresetSignIn();
        }

        NewRun();
        // Must come before the screen opens, or the kept session would carry the player past the
        // form. The cookie file goes, while the typed e-mail survives, as the checks below show.
        RememberedSignIn::Forget();
        EXPECT_FALSE(engine::Files::Exists(CookieFile()));
        Open("SignIn");
        // More frames give the screen the chance to move on by itself, so that still being on
        // SignIn says something.
        Step(2);
        EXPECT_EQ(run->ActiveSceneName(), "SignIn");
        const auto* email = screentest::ControlComponent<engine::InputField>(*run, "Email");
        const auto* password = screentest::ControlComponent<engine::InputField>(*run, "Password");
        ASSERT_TRUE(email != nullptr && password != nullptr);
        EXPECT_EQ(email->text(), c.emailShown);
        EXPECT_EQ(password->text(), "");
        // The password takes the focus only where the e-mail is already filled in; with a preset
        // neither field has it.
        EXPECT_EQ(password->isFocused(), c.typed);
        EXPECT_FALSE(email->isFocused());
    }
}

TEST_F(SignInMemoryTest, WithoutTheNetworkAStoredMenuIsOfferedAndPlayed) {
    // Stopped before the first start, so every sign-in in both rounds fails to connect.
    backOffice.Stop();
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "a menu is stored" : "no menu is stored");
        NewRun().settings().DeleteAll();
        if (stored) {
            // Stored after DeleteAll, which would erase it, and before the sign-in screen opens.
            run->settings().SetString("JSON_MENU", storedMenu);
        }
        Open("SignIn");
        // Even with a menu stored, the offer waits for a failed attempt.
        EXPECT_EQ(screentest::ShownControl(*run, "SavedMenuButton"), nullptr);
        screentest::ClickControl(*run, "DefaultAccountButton");
        AwaitAnswer();
        EXPECT_EQ(Failure(), "Network connection problem :(");
        EXPECT_EQ(screentest::ShownControl(*run, "SavedMenuButton") != nullptr, stored);
        if (!stored) {
            continue;
        }
        // Another attempt takes the offer away until it fails as well.
        screentest::ClickControl(*run, "DefaultAccountButton");
        EXPECT_EQ(screentest::ShownControl(*run, "SavedMenuButton"), nullptr);
        AwaitAnswer();
        screentest::ClickControl(*run, "SavedMenuButton");
        ASSERT_TRUE(AwaitScene("LoadScene")) << run->ActiveSceneName();
        // The length of 1 matches the single category in storedMenu, so the menu played is the
        // stored one.
        ASSERT_TRUE(StepUntil([&] { return log.Contains("CACHED_MENU, length: 1"); }));
        ASSERT_EQ(MealManager::allCatagories.size(), 1u);
        EXPECT_EQ(MealManager::allCatagories[0]->name, "Soups");
    }
}

}  // namespace
