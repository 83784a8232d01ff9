// The game binary on a desktop without a host, as a player starts it again and again: signing
// in at the keyboard, a second start that goes straight on without the network, and leaving.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/support/GameBinaryRun.h"
#include "backoffice/support/BackOfficeProcess.h"
#include "engine/storage/Settings.h"
#include "support/ProcessMaps.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using apptest::Has;
using apptest::LoadedInOrder;

class DesktopStartTest : public ::testing::Test {
protected:
    // One start of the game on the test's data folder, until `until` holds for its log or it
    // ends by itself; `apiPort` is the back office's port (9: one that nothing listens on).
    apptest::GameBinaryRun Start(const std::vector<std::string>& extra, int apiPort,
                                 const std::function<bool(const std::string&)>& until) {
        std::vector<std::string> args = {
            "--headless",  "--realtime", "--data-dir",
            data.string(), "--api-url",  "http://127.0.0.1:" + std::to_string(apiPort) + "/"};
        args.insert(args.end(), extra.begin(), extra.end());
        return apptest::RunGameBinary(args, folder.path / ("run" + std::to_string(++runs) + ".log"),
                                      until);
    }

    testsupport::TempDir folder;
    fs::path data = folder.path / "data";
    int runs = 0;
};

// This binary links what the game links; the JVM is opened only when a Java host is asked for.
TEST(DesktopStartLibraries, NoJvmIsMappedWithoutAJavaHost) {
    EXPECT_FALSE(testsupport::ProcessMaps("libjvm"));
}

TEST_F(DesktopStartTest, BackToTheAppWithoutAHostEndsTheRunCleanly) {
    const apptest::GameBinaryRun run =
        Start({"--input", MENU_TRAINER_APP_TEST_DATA "/back-to-the-app.txt"}, 9,
              [](const std::string&) { return false; });
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_TRUE(Has(run.log, "no host app to go back to")) << run.log;
    EXPECT_FALSE(Has(run.log, "stopped by signal")) << "the game ended by itself\n" << run.log;
}

TEST_F(DesktopStartTest, ASecondStartWithinTheSessionPlaysTheStoredMenuWithoutTheNetwork) {
    std::optional<backofficetest::ServerProcess> backOffice;
    backOffice.emplace(std::vector<std::string>{"--db", (folder.path / "menu.db").string(),
                                                "--port", "0", "--demo"});
    ASSERT_TRUE(backOffice->Ready()) << backOffice->FirstLine() << backOffice->Stderr();
    const auto atGameChoice = [](const std::string& log) {
        return Has(log, "scene loaded: GameModeSelection");
    };

    const apptest::GameBinaryRun first =
        Start({"--input", MENU_TRAINER_APP_TEST_DATA "/keyboard-sign-in.txt"}, backOffice->Port(),
              atGameChoice);
    ASSERT_TRUE(first.reached) << first.log << "\nback office:\n" << backOffice->Stderr();
    EXPECT_TRUE(Has(first.log, "LOADED_MENU")) << first.log;
    // Signed in with the typed account, at the keyboard.
    EXPECT_TRUE(Has(backOffice->Stderr(), "POST /api/Account/SignIn 200")) << backOffice->Stderr();
    struct stat status {};
    ASSERT_EQ(::stat((data / "session-cookies").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_FALSE(Has(first.log, "demo@menu-trainer.local")) << "the e-mail is never logged";
    {
        // Only a typed sign-in keeps its e-mail, so the keyboard did it, not a preset button.
        const engine::Settings settings((data / "settings.sqlite").string());
        EXPECT_EQ(settings.GetString("LOGIN_EMAIL"), "demo@menu-trainer.local");
    }

    backOffice->Stop();
    const apptest::GameBinaryRun second = Start({}, backOffice->Port(), atGameChoice);
    ASSERT_TRUE(second.reached) << second.log;
    EXPECT_TRUE(LoadedInOrder(second.log, {"SignIn", "LoadScene", "GameModeSelection"}))
        << second.log;
    EXPECT_FALSE(Has(second.log, "scene loaded: LanguageSelect")) << second.log;
    EXPECT_TRUE(Has(second.log, "CACHED_MENU")) << second.log;
    EXPECT_EQ(second.exitCode, 0) << second.log;
}

}  // namespace
