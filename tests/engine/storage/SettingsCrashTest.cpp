#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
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

// Pairs of a best tip and its mistakes, written over the same two keys again and again: index
// i writes tip i + 0.5 with i mistakes, so any mix of two runs shows.
constexpr const char* kBestTip = "CatagoryTips: Drinks-> 2";
constexpr const char* kBestMistakes = "CatagoryMistakes: Drinks-> 2";

[[noreturn]] void RunPairWriter(const std::string& file, std::int32_t first, int reportFd) {
    LogCapture capture;
    Settings settings(file);
    for (std::int32_t i = first;; ++i) {
        settings.Batch([&] {
            settings.SetFloat(kBestTip, static_cast<float>(i) + 0.5f);
            settings.SetInt(kBestMistakes, i);
        });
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

using Writer = void (*)(const std::string& file, std::int32_t first, int reportFd);

// Starts `writer` in a child process 30 times, each time from the index after the last one it
// reported, and kills it at a random moment. After each kill the store has been closed by force;
// `afterKill` gets the last reported index and may open it. The reports must come in order.
void RunKillTrials(const std::string& file, Writer writer,
                   const std::function<void(std::int32_t lastReported)>& afterKill,
                   std::int32_t& lastReported) {
    constexpr std::uint32_t kSeed = 20240611;
    SCOPED_TRACE("seed " + std::to_string(kSeed));
    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<int> delayMicros(300, 15000);

    lastReported = -1;
    int roundsKilledWhileWriting = 0;
    for (int round = 0; round < 30; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(fds[0]);
            writer(file, lastReported + 1, fds[1]);
        }
        close(fds[1]);
        const std::int32_t before = lastReported;
        std::int32_t index = 0;
        const auto take = [&]() {
            ASSERT_NE(index, kChildFailed) << "the writer logged an error in round " << round;
            ASSERT_EQ(index, lastReported + 1) << "round " << round;
            lastReported = index;
        };
        // Odd rounds kill only once the child is writing: on a loaded machine a delay from the
        // fork alone can end every round before the store is even open.
        if (round % 2 == 1) {
            pollfd ready{fds[0], POLLIN, 0};
            if (poll(&ready, 1, 20000) == 1 && read(fds[0], &index, sizeof index) == sizeof index) {
                take();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());

        while (read(fds[0], &index, sizeof index) == sizeof index) {
            take();
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
        }
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": status " << status;
        roundsKilledWhileWriting += lastReported > before ? 1 : 0;
        SCOPED_TRACE("round " + std::to_string(round));
        afterKill(lastReported);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    // Otherwise every kill landed before the first write and the test proved little.
    ASSERT_GT(roundsKilledWhileWriting, 0);
}

fs::path FreshFolder() {
    return fs::temp_directory_path() / ("mt_settings_crash_" + std::to_string(getpid()) + "_" +
                                        std::to_string(std::random_device{}()));
}

TEST(SettingsCrashTest, EveryReportedWriteSurvivesSigkillAtRandomMoments) {
    const fs::path dir = FreshFolder();
    const RemoveOnExit cleanup{dir};
    const std::string file = (dir / "scores" / "settings.db").string();
    std::int32_t lastReported = -1;
    RunKillTrials(
        file, RunWriter, [](std::int32_t) {}, lastReported);
    ASSERT_FALSE(HasFatalFailure());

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

TEST(SettingsCrashTest, ABatchIsKeptWholeOrNotAtAllWhenKilledAtRandomMoments) {
    const fs::path dir = FreshFolder();
    const RemoveOnExit cleanup{dir};
    const std::string file = (dir / "settings.db").string();
    std::int32_t lastReported = -1;
    RunKillTrials(
        file, RunPairWriter,
        [&file](std::int32_t reported) {
            // Closed again before the next child starts: a store must not be open across fork.
            LogCapture capture;
            const Settings settings(file);
            EXPECT_FALSE(capture.ContainsError(""));
            if (reported < 0) {
                return;  // killed before the first batch returned
            }
            const float tip = settings.GetFloat(kBestTip, -1.0f);
            const std::int32_t mistakes = settings.GetInt(kBestMistakes, -1);
            // The child may have finished one more batch than it reported.
            ASSERT_TRUE(mistakes == reported || mistakes == reported + 1) << mistakes;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(tip),
                      std::bit_cast<std::uint32_t>(static_cast<float>(mistakes) + 0.5f))
                << "tip " << tip << " stored with the mistakes of run " << mistakes;
        },
        lastReported);
}

}  // namespace
}  // namespace engine
