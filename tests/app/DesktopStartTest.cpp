// The game binary on a desktop without a host, as a player starts it again and again: signing
// in at the keyboard, a second start that goes straight on without the network, and leaving.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backoffice/support/BackOfficeProcess.h"
#include "engine/files/Files.h"
#include "engine/storage/Settings.h"
#include "support/ChildProcess.h"
#include "support/ProcessMaps.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Only a hung run gets near it; an ASan build's back office hashes passwords slowly.
constexpr auto kDeadline = std::chrono::seconds(120);

class DesktopStartTest : public ::testing::Test {
protected:
    // One start of the game on the test's data folder; `until` is read from its log.
    struct Run {
        int exitCode = -1;
        bool reached = false;
        std::string log;
    };

    // Runs until `until` holds for the log (then stops it with SIGTERM) or the game ends by
    // itself; `api` is the back office's port (0: one that nothing listens on).
    Run Start(const std::vector<std::string>& extra, int apiPort,
              const std::function<bool(const std::string&)>& until) {
        const fs::path logFile = folder.path / ("run" + std::to_string(++runs) + ".log");
        testsupport::ChildStreams streams;
        streams.err = logFile.string();
        std::vector<std::string> args = {
            "--headless",  "--realtime", "--data-dir",
            data.string(), "--api-url",  "http://127.0.0.1:" + std::to_string(apiPort) + "/"};
        args.insert(args.end(), extra.begin(), extra.end());
        testsupport::ChildProcess game(MENU_TRAINER_BINARY, args, streams);
        Run run;
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (!run.reached && game.Running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            run.log = engine::Files::ReadText(logFile.string()).value_or("");
            run.reached = until(run.log);
        }
        run.exitCode = game.Stop(SIGTERM);
        run.log = engine::Files::ReadText(logFile.string()).value_or("");
        return run;
    }

    static bool Has(const std::string& log, const std::string& text) {
        return log.find(text) != std::string::npos;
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
    const Run run = Start({"--input", MENU_TRAINER_APP_TEST_DATA "/back-to-the-app.txt"}, 9,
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

    const Run first = Start({"--input", MENU_TRAINER_APP_TEST_DATA "/keyboard-sign-in.txt"},
                            backOffice->Port(), atGameChoice);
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
    const Run second = Start({}, backOffice->Port(), atGameChoice);
    ASSERT_TRUE(second.reached) << second.log;
    std::size_t at = 0;
    for (const char* scene : {"SignIn", "LoadScene", "GameModeSelection"}) {
        at = second.log.find(std::string("scene loaded: ") + scene, at);
        ASSERT_NE(at, std::string::npos) << scene << " missing or out of order\n" << second.log;
    }
    EXPECT_FALSE(Has(second.log, "scene loaded: LanguageSelect")) << second.log;
    EXPECT_TRUE(Has(second.log, "CACHED_MENU")) << second.log;
    EXPECT_EQ(second.exitCode, 0) << second.log;
}

}  // namespace
