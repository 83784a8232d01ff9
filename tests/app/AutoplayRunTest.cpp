// Whole shifts played by the built-in player through the game binary: the real scenes, a data
// folder whose store holds the demo menu, and a back office that does not answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/support/GameBinaryRun.h"
#include "engine/core/Engine.h"
#include "engine/storage/Settings.h"
#include "game/catalogue/SaveManager.h"
#include "support/TempDir.h"

namespace {

// Plays `level` with `--autoplay mode` from the loading screen, with the demo menu stored in
// `data`. A coarse step keeps a whole shift of game time short; the frame cap only stops a run
// that never ends.
apptest::GameBinaryRun Autoplay(const testsupport::TempDir& data, const std::string& level,
                                const std::string& mode, const std::string& dt) {
    apptest::StoreDemoMenu(data.str());
    return apptest::RunGameBinary({"--headless", "--dt", dt, "--frames", "40000", "--seed", "7",
                                   "--start-scene", "LoadScene", "--api-url", "http://127.0.0.1:9/",
                                   "--data-dir", data.str(), "--level", level, "--autoplay", mode},
                                  data.path / "game.log", [](const std::string&) { return false; });
}

TEST(AutoplayRun, IdleLosesByTimeAndTheRunEndsAfterTheEndScreen) {
    testsupport::TempDir data;
    const apptest::GameBinaryRun run = Autoplay(data, "Drinks:1", "idle", "0.1");
    EXPECT_EQ(run.exitCode, 0) << run.log;
    const std::size_t playing = run.log.find("autoplay: playing GameScene");
    ASSERT_NE(playing, std::string::npos) << run.log;
    const std::size_t lost = run.log.find(
        "analytics: Level menu pop-up | Click | Level result | Lose the level - time over ",
        playing);
    ASSERT_NE(lost, std::string::npos) << run.log;
    EXPECT_NE(run.log.find("autoplay: the level is over; ending the run", lost), std::string::npos)
        << run.log;
    // Idle touches nothing: no mistake, no order.
    EXPECT_EQ(run.log.find("no one asked for"), std::string::npos) << run.log;
    // A lost level stores no score.
    engine::Engine store(engine::EngineConfig{data.str(), 0});
    EXPECT_FALSE(store.settings().HasKey(SaveManager::GetCatagoryTipsKey("Drinks", 1)));
}

TEST(AutoplayRun, WinServesEveryCustomerAndStoresTheTip) {
    testsupport::TempDir data;
    const apptest::GameBinaryRun run = Autoplay(data, "Drinks:1", "win", "0.05");
    EXPECT_EQ(run.exitCode, 0) << run.log;
    const std::size_t won = run.log.find(
        "analytics: Level menu pop-up | Click | Level result | Won the level - customers served "
        "1-1");
    ASSERT_NE(won, std::string::npos) << run.log;
    EXPECT_NE(run.log.find("autoplay: the level is over; ending the run", won), std::string::npos);
    EXPECT_EQ(run.log.find("no one asked for"), std::string::npos) << run.log;
    engine::Engine store(engine::EngineConfig{data.str(), 0});
    EXPECT_GT(store.settings().GetFloat(SaveManager::GetCatagoryTipsKey("Drinks", 1), 0.0f), 0.0f);
    EXPECT_EQ(store.settings().GetInt(SaveManager::GetCatagoryMistakesKey("Drinks", 1), -1), 0);
    std::printf("peak RSS of an autoplayed shift: %ld KiB\n", run.peakResidentKiB);
}

// Breakfasts at difficulty 2 (seed 7) orders meals of the seven-meal Bar page whose last rows
// lie below the page's visible part, and later one of the rows scrolled past the top: the player
// drags the page as a person would and still serves everyone.
TEST(AutoplayRun, WinReachesMealsScrolledOutOfTheTabletsPage) {
    testsupport::TempDir data;
    const apptest::GameBinaryRun run = Autoplay(data, "Breakfasts:2", "win", "0.05");
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_NE(run.log.find("analytics: Level menu pop-up | Click | Level result | Won the level - "
                           "customers served 3-2"),
              std::string::npos)
        << run.log;
    EXPECT_EQ(run.log.find("no one asked for"), std::string::npos) << run.log;
}

TEST(AutoplayRun, MistakesHandsWrongPlatesUntilTheThirdEndsTheLevel) {
    testsupport::TempDir data;
    const apptest::GameBinaryRun run = Autoplay(data, "Drinks:1", "mistakes", "0.05");
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_NE(run.log.find("analytics: Level menu pop-up | Click | Level result | Lose the level "
                           "- too many mistakes 1-1"),
              std::string::npos)
        << run.log;
    // Plates, not orders: the tablet took only what was asked for.
    EXPECT_EQ(run.log.find("no one asked for"), std::string::npos) << run.log;
    engine::Engine store(engine::EngineConfig{data.str(), 0});
    EXPECT_FALSE(store.settings().HasKey(SaveManager::GetCatagoryTipsKey("Drinks", 1)));
}

// The first category's first level is the tutorial: the player reads its statements (their
// OK) and serves its one guest; the other modes end by the tutorial's clock, since one guest
// has no other guest's plate to be handed by mistake.
TEST(AutoplayRun, TheTutorialEndsInEachModeTheWayItsPlayerPlays) {
    struct Case {
        const char* mode;
        const char* dt;
        const char* result;
        bool readsEveryStatement;
    };
    const Case cases[] = {
        {"win", "0.05", "Won the level - customers served 1-0", true},
        {"mistakes", "0.1", "Lose the level - time over 1-0", true},
        {"idle", "0.1", "Lose the level - time over 1-0", false},
    };
    const char* const statements[] = {"tutorialWelcome",  "tutorialSlide",   "tutorialTapBubble",
                                      "tutorialTablet",   "tutorialKitchen", "tutorialTips",
                                      "tutorialMistakes", "tutorialPass",    "tutorialServe",
                                      "tutorialDone"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        testsupport::TempDir data;
        const apptest::GameBinaryRun run = Autoplay(data, "Drinks:0", c.mode, c.dt);
        EXPECT_EQ(run.exitCode, 0) << run.log;
        std::size_t at = run.log.find("autoplay: playing Tutorial");
        ASSERT_NE(at, std::string::npos) << run.log;
        // Shown in order, each once.
        for (const char* key : statements) {
            const std::string line = std::string("tutorial: showing ") + key + "\n";
            const std::size_t shown = run.log.find(line);
            if (!c.readsEveryStatement && key != statements[0]) {
                EXPECT_EQ(shown, std::string::npos) << key;
                continue;
            }
            ASSERT_NE(shown, std::string::npos) << key << "\n" << run.log;
            EXPECT_EQ(run.log.find(line, shown + 1), std::string::npos) << key;
            EXPECT_GT(shown, key == statements[0] ? 0 : at) << key;
            at = std::max(at, shown);
        }
        const std::size_t result = run.log.find(
            std::string("analytics: Level menu pop-up | Click | Level result | ") + c.result);
        ASSERT_NE(result, std::string::npos) << run.log;
        EXPECT_GT(result, at);
        EXPECT_NE(run.log.find("autoplay: the level is over; ending the run", result),
                  std::string::npos);
        EXPECT_EQ(run.log.find("no one asked for"), std::string::npos) << run.log;
        engine::Engine store(engine::EngineConfig{data.str(), 0});
        const bool won = std::string(c.mode) == "win";
        EXPECT_EQ(store.settings().HasKey(SaveManager::GetCatagoryTipsKey("Drinks", 0)), won);
        if (won) {
            EXPECT_GT(store.settings().GetFloat(SaveManager::GetCatagoryTipsKey("Drinks", 0), 0.0f),
                      0.0f);
            EXPECT_EQ(store.settings().GetInt(SaveManager::GetCatagoryMistakesKey("Drinks", 0), -1),
                      0);
        }
    }
}

}  // namespace
