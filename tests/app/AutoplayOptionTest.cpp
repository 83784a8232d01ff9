// The --autoplay option in-process: the player joins each shift scene, and a run opened with a
// level ends two seconds of real time after the end screen shows, whatever the game's clock.
#include <gtest/gtest.h>

#include "app/AutoplayOption.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/menus/LevelLoader.h"
#include "game/menus/autoplay/MenuPlayer.h"
#include "game/shift/LevelController.h"
#include "game/shift/autoplay/AutoPlayer.h"
#include "support/EngineFixture.h"

namespace {

class AutoplayOptionTest : public testsupport::EngineTest {
protected:
    AutoplayOptionTest() { content::RegisterContent(engine); }

    void OpenShift() {
        engine.LoadScene(std::string(LevelLoader::gameSceneName));
        Step(2);
        ASSERT_TRUE(LevelController::instance);
    }
};

TEST_F(AutoplayOptionTest, ThePlayerJoinsEveryShiftSceneInTheChosenMode) {
    const app::AutoplayOption option(engine, AutoPlayMode::mistakes, false);
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        OpenShift();
        const auto* player = engine.FindObjectOfType<AutoPlayer>();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->mode, AutoPlayMode::mistakes);
    }
}

TEST_F(AutoplayOptionTest, WithALevelTheRunEndsTwoRealSecondsAfterTheEndScreen) {
    for (const bool withLevel : {false, true}) {  // a quit cannot be taken back: last
        SCOPED_TRACE(withLevel);
        const app::AutoplayOption option(engine, AutoPlayMode::idle, withLevel);
        OpenShift();
        LevelController::EndGame(EndGameReason::timeOver);
        ASSERT_EQ(engine::Time::timeScale(), 0.0f);  // the end screen pauses the game
        const float shown = engine::Time::unscaledTime();
        while (!engine.QuitRequested() && engine::Time::unscaledTime() - shown < 5.0f) {
            Step();
        }
        EXPECT_EQ(engine.QuitRequested(), withLevel);
        if (withLevel) {
            EXPECT_NEAR(engine::Time::unscaledTime() - shown, app::AutoplayOption::endScreenSeconds,
                        2.5f * dt);
        }
    }
}

// Only a win run without a level is the attract mode, which plays the menus as well.
TEST_F(AutoplayOptionTest, TheMenusArePlayedOnlyInTheAttractMode) {
    struct Case {
        AutoPlayMode mode;
        bool withLevel;
        bool menusPlayed;
    };
    const Case cases[] = {{AutoPlayMode::win, false, true},
                          {AutoPlayMode::win, true, false},
                          {AutoPlayMode::mistakes, false, false},
                          {AutoPlayMode::idle, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.withLevel);
        const app::AutoplayOption option(engine, c.mode, c.withLevel);
        engine.LoadScene(std::string(LevelLoader::gameModeSelectionSceneName));
        Step(3);
        EXPECT_EQ(engine.FindObjectOfType<MenuPlayer>() != nullptr, c.menusPlayed);
    }
}

}  // namespace
