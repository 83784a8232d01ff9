/*
 * Checks the analytics events that the game reports through its host. A table pairs one
 * GoogleEventsManager call with the four texts it has to produce, and a shared test body runs the
 * call and compares those texts both with what reached a recording host and with what was logged.
 * The host belongs to the fixture, so it is in place before the call, and the log capture opens in
 * the body just ahead of it. A separate test takes end-of-level reasons outside the list, which
 * may neither reach the host nor be logged.
 */
#include "game/service/GoogleEventsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/util/Log.h"
#include "game/service/RecordingBridge.h"

namespace {

using LoadResult = GoogleEventsManager::LoadResult;

// One row of the table. The call is kept as a function so that it runs inside the test body, when
// the recording host and the log capture exist, and not while the table is being built.
struct EventCase {
    const char* name;
    std::function<void()> send;
    std::vector<std::string> event;  // screen, category, action, label
};

// Names the case in test listings instead of its bytes.
void PrintTo(const EventCase& c, std::ostream* out) {
    *out << c.name;
}

class GoogleEventsManagerTest : public ::testing::TestWithParam<EventCase> {
protected:
    // GoogleTest builds a new fixture for each case, so the check for exactly one call is not
    // upset by the case before it.
    testsupport::RecordingHost host;
};

// The log line is the only trace of an event in a run without a host.
TEST_P(GoogleEventsManagerTest, SendsAndLogsOneEventWithItsFourTexts) {
    engine::LogCapture log;
    GetParam().send();
    // Has to stop the test on a wrong count: without a call, calls[0] below would be out of range.
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_EQ(host->calls[0].method, "triggerGoogleAnalyticsEvent");
    const std::vector<std::string>& texts = GetParam().event;
    EXPECT_EQ(host->calls[0].arguments, texts);
    std::vector<engine::LogEntry> lines;
    // Only lines with the analytics prefix are collected, so other messages logged during the call
    // do not count against the single line expected.
    for (const engine::LogEntry& entry : log.Entries()) {
        if (entry.message.starts_with("analytics: ")) {
            lines.push_back(entry);
        }
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
    EXPECT_EQ(lines[0].message,
              "analytics: " + texts[0] + " | " + texts[1] + " | " + texts[2] + " | " + texts[3]);
}

const std::string mainScreen = "Game main screen (menu)";

// The detail text "ignored" must not show up for Successfully and NetworkError, while UnkownError
// adds its detail after a colon. The value 9 is outside the list and has to read like UnkownError.
// Level labels join the two numbers with a dash, so 12 and 2 give "12-2".
INSTANTIATE_TEST_SUITE_P(
    Events, GoogleEventsManagerTest,
    ::testing::Values(
        EventCase{"GameOpened",
                  [] { GoogleEventsManager::GameOpened(); },
                  {mainScreen, "Click", "Open the game", "The game module has opened"}},
        EventCase{"LoadedSuccessfully",
                  [] { GoogleEventsManager::GameLoaded(LoadResult::Successfully, "ignored"); },
                  {mainScreen, "Network logs", "Game loading", "Levels loaded"}},
        EventCase{"LoadedZeroCategories",
                  [] { GoogleEventsManager::GameLoaded(LoadResult::ZeroCategories, ""); },
                  {mainScreen, "Network logs", "Game loading", "zero levels loaded"}},
        EventCase{"LoadHttpError",
                  [] { GoogleEventsManager::GameLoaded(LoadResult::HttpError, ""); },
                  {mainScreen, "Network logs", "Game loading", "HTTP error"}},
        EventCase{"LoadNetworkError",
                  [] { GoogleEventsManager::GameLoaded(LoadResult::NetworkError, "ignored"); },
                  {mainScreen, "Network logs", "Game loading", "network error"}},
        EventCase{"LoadUnkownError",
                  [] { GoogleEventsManager::GameLoaded(LoadResult::UnkownError, "bad JSON"); },
                  {mainScreen, "Network logs", "Game loading", "UnkownError: bad JSON"}},
        EventCase{"LoadResultOutsideTheList",
                  [] { GoogleEventsManager::GameLoaded(static_cast<LoadResult>(9), "x"); },
                  {mainScreen, "Network logs", "Game loading", "UnkownError: x"}},
        EventCase{"LevelEntered",
                  [] { GoogleEventsManager::LevelEntered(3, 0); },
                  {"Level entered", "Click", "Open the level", "3-0"}},
        EventCase{"LevelEnteredManyCategories",
                  [] { GoogleEventsManager::LevelEntered(12, 2); },
                  {"Level entered", "Click", "Open the level", "12-2"}},
        EventCase{"EndedTimeOver",
                  [] { GoogleEventsManager::LevelEnded(2, 1, EndGameReason::timeOver); },
                  {"Level menu pop-up", "Click", "Level result", "Lose the level - time over 2-1"}},
        EventCase{"EndedTooManyMistakes",
                  [] { GoogleEventsManager::LevelEnded(4, 0, EndGameReason::tooManyMistakes); },
                  {"Level menu pop-up", "Click", "Level result",
                   "Lose the level - too many mistakes 4-0"}},
        EventCase{"EndedRestart",
                  [] { GoogleEventsManager::LevelEnded(1, 1, EndGameReason::Restart); },
                  {"Level menu pop-up", "Click", "Level result", "Lose the level - restart 1-1"}},
        EventCase{"EndedCustomersServed",
                  [] { GoogleEventsManager::LevelEnded(1, 2, EndGameReason::customersServed); },
                  {"Level menu pop-up", "Click", "Level result",
                   "Won the level - customers served 1-2"}}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return info.param.name; });

TEST(GoogleEventsManagerLevelEnded, ReasonOutsideTheListSendsNothing) {
    testsupport::RecordingHost host;
    GoogleEventsManager::LevelEnded(1, 0, static_cast<EndGameReason>(4));
    engine::LogCapture log;
    GoogleEventsManager::LevelEnded(1, 0, static_cast<EndGameReason>(-1));
    // The host was installed before both calls, so an empty list covers the value above the list
    // as well as the negative one.
    EXPECT_TRUE(host->calls.empty());
    EXPECT_FALSE(log.Contains("analytics:"));
}

}  // namespace
