/*
 * Follows a level through its controller, from the launched settings to a win, a loss, a restart
 * or leaving. Launch stores the settings, MakeController creates the controller that takes them
 * and runs one frame, and later frames or static calls drive the level on. The controller's state
 * is static, so stale values are set before creation where a reset matters, and loops destroy
 * their controller before the next round. Results are read from EndGameInfo, the saved scores and
 * the analytics lines in the log.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/Time.h"
#include "game/catalogue/SaveManager.h"
#include "game/menus/LevelLoader.h"
#include "game/menus/PauseManager.h"
#include "game/shift/EndGameInfo.h"
#include "game/shift/ShiftFixture.h"

namespace {

using shifttest::ShiftFixture;

class LevelControllerTest : public ShiftFixture {};

TEST_F(LevelControllerTest, CreationTakesTheLaunchedLevelAndStartsItsClock) {
    // The pause and the two mistakes stand for leftovers of an earlier level, so the checks below
    // prove that creation resets them.
    PauseManager::SetPaused(true);
    LevelController::mistakes = 2;
    const auto launched = Launch(GameMode::learnMenu, 265.0f, 5);
    LevelController& controller = MakeController();

    EXPECT_EQ(LevelController::instance.Get(), &controller);
    EXPECT_TRUE(LevelController::inGame);
    EXPECT_EQ(LevelController::mistakes, 0);
    EXPECT_FALSE(PauseManager::paused());
    EXPECT_EQ(LevelController::currentLevelSettings, launched);
    EXPECT_EQ(launched->numberOfMeals,
              static_cast<int>(MealManager::allCatagories[0]->menuItems.size()));
    EXPECT_FLOAT_EQ(controller.levelTime, 265.0f);
    // MakeController has already run one frame, so the clock is one dt short of the full length.
    EXPECT_NEAR(LevelController::timeLeft(), 265.0f - dt, 1e-4f);
    EXPECT_EQ(LevelController::tip(), 0.0f);
    EXPECT_EQ(customersTotal, 5);  // the start step wrote the level's customers
    EXPECT_TRUE(LevelLoader::endRunningLevel);
}

TEST_F(LevelControllerTest, WithoutALaunchedLevelTheDefaultLevelPlaysTheWholeCatalogue) {
    engine::Object& holder = engine.CreateObject("LevelController");
    holder.SetActive(false);  // as in a scene build: the values are set before it wakes
    auto& controller = *holder.AddComponent<LevelController>();
    controller.levelCatagoryNames = {"Specials"};
    // Activation alone has to build the default level: no frame is stepped, which is also why the
    // clock still reads exactly 60.
    holder.SetActive(true);

    ASSERT_NE(LevelController::toLoadLevelSettings, nullptr);
    const LevelSettings& level = *LevelController::toLoadLevelSettings;
    EXPECT_EQ(LevelController::currentLevelSettings.get(), &level);
    EXPECT_EQ(level.levelName, "Specials");
    EXPECT_EQ(level.difficulty, 0);
    EXPECT_EQ(level.catagories, MealManager::allCatagories);
    EXPECT_EQ(level.numberOfCustomers, 5);
    EXPECT_FLOAT_EQ(controller.levelTime, 60.0f);
    EXPECT_EQ(level.gameMode, GameMode::learnMenu);
}

TEST_F(LevelControllerTest, AMissingCategoryEntryPlaysTheWholeCatalogue) {
    // The list now holds a valid category and a null one; a single null replaces the whole list,
    // not just its own entry.
    Launch(GameMode::learnMenu, 200.0f, 3)->catagories.push_back(nullptr);
    MakeController();
    EXPECT_EQ(LevelController::currentLevelSettings->catagories, MealManager::allCatagories);
}

TEST_F(LevelControllerTest, OnlyTipsFromAlmostOneAreHeardAndTipsAddUnrounded) {
    struct Case {
        float tip;
        bool heard;
    };
    // The limit applies to each tip, not the sum: 0.98 and then 0.25 make 1.23, yet nothing is
    // heard.
    const Case cases[] = {{0.5f, false}, {0.98f, false}, {0.99f, true}, {4.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        Launch(GameMode::learnMenu, 200.0f, 3);
        MakeController();
        LevelController::GiveTip(c.tip);
        LevelController::GiveTip(0.25f);
        EXPECT_FLOAT_EQ(LevelController::tip(), c.tip + 0.25f);
        EXPECT_EQ(EffectPlaying(Manager().sfxAudio.cashRecived), c.heard);
        engine.Destroy(&LevelController::instance->object());
        Step(30);  // the effect has ended
    }
}

TEST_F(LevelControllerTest, TheThirdMistakeLosesTheLevelStoresNothingAndReportsIt) {
    const auto level = Launch(GameMode::learnMenu, 200.0f, 3, 1);
    MakeController();
    LevelController::GiveTip(7.0f);
    LevelController::MistakeMade();
    LevelController::MistakeMade();
    EXPECT_TRUE(LevelController::inGame);
    // Gives the sounds of the first two mistakes time to end, so the clip found playing below
    // belongs to the third.
    Step(30);

    LevelController::MistakeMade();
    EXPECT_TRUE(EffectPlaying(Manager().sfxAudio.mistakeClip));  // the third is heard too
    EXPECT_FALSE(LevelController::inGame);
    EXPECT_FALSE(EndGameInfo::won);
    EXPECT_FLOAT_EQ(EndGameInfo::tip, 7.0f);
    EXPECT_FALSE(SaveManager::CatagoryBeaten(level->levelName, 1));
    ASSERT_EQ(EndEvents().size(), 1u);
    // The last number is the difficulty given to Launch: 1 here, 2 in the won level below.
    EXPECT_EQ(EndEvents()[0],
              "analytics: Level menu pop-up | Click | Level result | "
              "Lose the level - too many mistakes 1-1");
    // The loader's callback is emptied once the level has ended.
    EXPECT_FALSE(LevelLoader::endRunningLevel);
}

TEST_F(LevelControllerTest, AWonLevelStoresItsUnroundedTipAndMistakes) {
    const auto level = Launch(GameMode::learnMenu, 200.0f, 3, 2);
    MakeController();
    LevelController::GiveTip(12.5f);
    LevelController::MistakeMade();
    // Setting the count ends nothing by itself; the controller's next frame sees that none of the
    // three customers is left.
    customersLeft = 0;
    Step();

    EXPECT_TRUE(EndGameInfo::won);
    EXPECT_FLOAT_EQ(EndGameInfo::roundedTip(), 12.5f);
    // Both start at 0, so the 12.5 and the 1 read back must come from the saved score.
    float tip = 0.0f;
    std::int32_t mistakes = 0;
    ASSERT_TRUE(SaveManager::GetCatagoryScore(level->levelName, 2, tip, mistakes));
    EXPECT_FLOAT_EQ(tip, 12.5f);
    EXPECT_EQ(mistakes, 1);
    ASSERT_EQ(EndEvents().size(), 1u);
    EXPECT_EQ(EndEvents()[0],
              "analytics: Level menu pop-up | Click | Level result | "
              "Won the level - customers served 1-2");
}

TEST_F(LevelControllerTest, TheFrameStepEndsTheLevelByTheClockFirst) {
    struct Case {
        const char* name;
        GameMode mode;
        int customers;     // of the level
        int leftAtTheEnd;  // customers still to serve in the frame the clock runs out
        bool ends;
    };
    const Case cases[] = {
        // The last customer leaves in the frame the clock reaches 0: lost.
        {"clock and last customer together", GameMode::learnMenu, 3, 0, true},
        {"clock alone", GameMode::learnMenu, 3, 2, true},
        // A level of 0 customers is not won by having none left.
        {"no customers", GameMode::learnMenu, 0, 0, true},
        // The quiz's clock runs down, but the quiz ends its level itself.
        {"pairing quiz", GameMode::pairWith, 3, 0, false},
    };
    // The clock starts at 1 and loses one dt in MakeController, then 0.75 in three steps, so a
    // little remains. The fourth step would take it below 0, and it must read exactly 0.
    constexpr float step = 0.25f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // EndEvents reads the whole log, so a line left by an earlier row would be counted again.
        log.Clear();
        Launch(c.mode, 1.0f, c.customers);
        MakeController();
        Step(3, step);
        // For the level of 0 customers this also shows that several frames with none left did not
        // end it.
        EXPECT_TRUE(LevelController::inGame);
        customersLeft = c.leftAtTheEnd;
        Step(1, step);
        EXPECT_EQ(LevelController::timeLeft(), 0.0f);
        EXPECT_EQ(LevelController::inGame, !c.ends);
        if (c.ends) {
            ASSERT_EQ(EndEvents().size(), 1u);
            EXPECT_NE(EndEvents()[0].find("Lose the level - time over"), std::string::npos);
        } else {
            // Two more seconds at a clock of 0 still do not end the quiz.
            Step(8, step);
            EXPECT_TRUE(LevelController::inGame);
            EXPECT_TRUE(EndEvents().empty());
        }
        engine.Destroy(&LevelController::instance->object());
        Step();
    }
}

TEST_F(LevelControllerTest, ASecondEndChangesNothing) {
    const auto level = Launch(GameMode::learnMenu, 200.0f, 3, 0);
    MakeController();
    LevelController::GiveTip(3.0f);
    // The first end decides the result. Afterwards customersServed must not turn it into a win,
    // Restart must not raise the mistakes to 3, and the late tip of 2 must not change the reported
    // 3.
    LevelController::EndGame(EndGameReason::timeOver);
    LevelController::GiveTip(2.0f);
    for (const EndGameReason again : {EndGameReason::customersServed, EndGameReason::Restart}) {
        LevelController::EndGame(again);
    }
    EXPECT_FALSE(EndGameInfo::won);
    EXPECT_FLOAT_EQ(EndGameInfo::tip, 3.0f);
    EXPECT_EQ(LevelController::mistakes, 0);
    EXPECT_FALSE(SaveManager::CatagoryBeaten(level->levelName, 0));
    EXPECT_EQ(EndEvents().size(), 1u);
}

TEST_F(LevelControllerTest, RestartCountsAsThreeMistakesAndWithoutAControllerNothingEnds) {
    Launch(GameMode::learnMenu, 200.0f, 3, 0);
    MakeController();
    // Goes through the loader's callback, the way code outside the controller ends a running
    // level.
    LevelLoader::endRunningLevel(EndGameReason::Restart);
    EXPECT_EQ(LevelController::mistakes, 3);
    EXPECT_FALSE(EndGameInfo::won);

    // A running level whose controller is gone: no end, no event, no score.
    MakeController();
    engine.Destroy(&LevelController::instance->object());
    Step();
    // Drops the line the restart may have logged, so that the log can show the calls below add
    // none.
    log.Clear();
    LevelController::EndGame(EndGameReason::customersServed);
    LevelController::GiveTip(5.0f);
    LevelController::UpdateTimer(9.0f);
    EXPECT_FALSE(EndGameInfo::won);
    EXPECT_TRUE(EndEvents().empty());
}

TEST_F(LevelControllerTest, UpdateTimerRestartsTheClockButNotTheLevelsShare) {
    Launch(GameMode::pairWith, 200.0f, 3);
    MakeController();
    // With the frame MakeController ran, this makes 60 frames.
    Step(59);  // one second in
    LevelController::UpdateTimer(20.0f);
    EXPECT_EQ(LevelController::timeSinceStart(), 0.0f);
    Step(60);
    EXPECT_NEAR(LevelController::timeSinceStart(), 1.0f, 1e-3f);
    // The share uses the level's own 200 seconds: 1 / 200 is 0.005, where the restarted 20 would
    // give 0.05.
    EXPECT_NEAR(LevelController::normalizedLevelTime(), 1.0f / 200.0f, 1e-5f);
}

TEST_F(LevelControllerTest, LeavingTheLevelClearsItWithoutAnEnd) {
    Launch(GameMode::learnMenu, 200.0f, 3);
    MakeController();
    LevelController::LeaveLevel();
    EXPECT_FALSE(LevelController::inGame);
    EXPECT_FALSE(LevelLoader::endRunningLevel);
    // In a running level this would win at the next frame; after leaving, neither the frame nor a
    // direct EndGame may report anything.
    customersLeft = 0;
    Step();
    LevelController::EndGame(EndGameReason::customersServed);
    EXPECT_TRUE(EndEvents().empty());
    EXPECT_FALSE(EndGameInfo::won);
}

TEST_F(LevelControllerTest, ThePausedClockStandsStill) {
    Launch(GameMode::learnMenu, 200.0f, 3);
    MakeController();
    const float before = LevelController::timeLeft();
    // Must follow MakeController, since creating a controller lifts the pause. The comparison is
    // exact because a paused frame takes nothing off the clock.
    PauseManager::SetPaused(true);
    Step(30);
    EXPECT_EQ(LevelController::timeLeft(), before);
}

}  // namespace
