#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/Settings.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kChildFailed = -1;

std::string TipKey(std::int32_t i) {
    return "CatagoryTips: Drinks-> " + std::to_string(i);
}
float TipValue(std::int32_t i) {
    return static_cast<float>(i) + 0.25f;
}
std::string MistakesKey(std::int32_t i) {
    return "Mistakes: Drinks-> " + std::to_string(i);
}
std::int32_t MistakesValue(std::int32_t i) {
    return i % 7;
}

void Report(int fd, std::int32_t value) {
    // Writes of up to PIPE_BUF bytes are atomic, so the parent never sees half an index.
    [[maybe_unused]] const ssize_t written = write(fd, &value, sizeof value);
}

// Writes scores from `first` on and reports each index once its writes have returned;
// runs until killed. Never returns into the test framework.
[[noreturn]] void RunWriter(const std::string& file, std::int32_t first, int reportFd) {
    LogCapture capture;
    Settings settings(file);
    for (std::int32_t i = first;; ++i) {
        settings.SetFloat(TipKey(i), TipValue(i));
        settings.SetInt(MistakesKey(i), MistakesValue(i));
        settings.SetInt("Progress", i);
        if (!capture.Entries().empty()) {
            Report(reportFd, kChildFailed);
            _exit(3);
        }
        Report(reportFd, i);
    }
}

// Removes the test's folder however the test ends.
struct RemoveOnExit {
    fs::path path;
    ~RemoveOnExit() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

TEST(SettingsCrashTest, EveryReportedWriteSurvivesSigkillAtRandomMoments) {
    const fs::path dir =
        fs::temp_directory_path() / ("mt_settings_crash_" + std::to_string(getpid()) + "_" +
                                     std::to_string(std::random_device{}()));
    const RemoveOnExit cleanup{dir};
    const std::string file = (dir / "scores" / "settings.db").string();
    constexpr std::uint32_t kSeed = 20240611;
    SCOPED_TRACE("seed " + std::to_string(kSeed));
    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<int> delayMicros(300, 15000);

    std::int32_t lastReported = -1;
    int roundsKilledWhileWriting = 0;
    for (int round = 0; round < 30; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(fds[0]);
            RunWriter(file, lastReported + 1, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        const std::int32_t before = lastReported;
        std::int32_t index = 0;
        while (read(fds[0], &index, sizeof index) == sizeof index) {
            ASSERT_NE(index, kChildFailed) << "the writer logged an error in round " << round;
            ASSERT_EQ(index, lastReported + 1) << "round " << round;
            lastReported = index;
        }
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": status " << status;
        roundsKilledWhileWriting += lastReported > before ? 1 : 0;
    }
    // Otherwise every kill landed before the first write and the test proved little.
    ASSERT_GT(roundsKilledWhileWriting, 0);

    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* check = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
        sqlite3_finalize(check);
        sqlite3_close(db);
    }

    LogCapture capture;
    {
        Settings settings(file);
        EXPECT_FALSE(capture.ContainsError(""));
        int lost = 0;
        for (std::int32_t i = 0; i <= lastReported; ++i) {
            const bool kept = std::bit_cast<std::uint32_t>(settings.GetFloat(TipKey(i), -1.0f)) ==
                                  std::bit_cast<std::uint32_t>(TipValue(i)) &&
                              settings.GetInt(MistakesKey(i), -1) == MistakesValue(i);
            lost += kept ? 0 : 1;
        }
        EXPECT_EQ(lost, 0) << "of " << lastReported + 1 << " reported writes";
        // The last round may have finished one more write than it reported.
        const std::int32_t progress = settings.GetInt("Progress", -1);
        EXPECT_TRUE(progress == lastReported || progress == lastReported + 1) << progress;
    }
}

}  // namespace
}  // namespace engine
