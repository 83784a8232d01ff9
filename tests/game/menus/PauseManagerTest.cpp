/*
 * Checks the pause flag, the clock's time scale and the actions run on each change, together with
 * the single object that holds them. Reading the flag creates nothing, while adding an action
 * creates the manager, which then lives through scene loads. Pausing acts only on a real change of
 * state, and a scene load restores the speed without clearing the flag.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "game/menus/LevelLoader.h"
#include "game/menus/PauseManager.h"
#include "support/EngineFixture.h"

namespace {

class PauseManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The scenes are empty because the tests need only their names and the load itself.
        engine.RegisterScene("GameScene", [](engine::Engine&) {});
        engine.RegisterScene("MainMenu", [](engine::Engine&) {});
    }
};

TEST_F(PauseManagerTest, ReadingTheFlagDoesNotMakeTheManager) {
    EXPECT_FALSE(PauseManager::paused());
    EXPECT_FALSE(PauseManager::instance);
    EXPECT_EQ(engine.FindObject(PauseManager::objectName), nullptr);
}

TEST_F(PauseManagerTest, PausingTwiceRunsOnPauseOnceAndUnpausingRestoresSpeed) {
    int pauses = 0;
    int unpauses = 0;
    PauseManager::AddOnpause([&] {
        ++pauses;
        // The actions run before the clock stops.
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    });
    PauseManager::AddOnUnPause([&] {
        ++unpauses;
        // The unpause actions also run before the clock changes, so they still see it stopped.
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    });

    PauseManager::SetPaused(true);
    // The second call finds the flag already set, so the count below stays at 1.
    PauseManager::SetPaused(true);
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(PauseManager::paused());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    PauseManager::SetPaused(false);
    PauseManager::SetPaused(false);
    EXPECT_EQ(unpauses, 1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(PauseManagerTest, OneManagerKeptAcrossLoadsWithEveryActionEverAdded) {
    int runs = 0;
    auto action = [&] { ++runs; };
    PauseManager::AddOnpause(action);
    PauseManager::AddOnpause(action);  // the same action twice runs twice
    // Adding the first action has already made the manager, so its object can be found without a
    // pause.
    engine::Object* holder = engine.FindObject(PauseManager::objectName);
    ASSERT_NE(holder, nullptr);

    engine.LoadScene("GameScene");
    Step();
    // Initializing again has to keep the object and its actions; a second manager would show as a
    // second persistent root.
    PauseManager::Initialize();
    EXPECT_EQ(engine.FindObject(PauseManager::objectName), holder);
    EXPECT_EQ(engine.Roots(engine::ObjectHome::Persistent).size(), 1u);

    PauseManager::SetPaused(true);
    EXPECT_EQ(runs, 2);
}

TEST_F(PauseManagerTest, LeavingAPausedShiftRestoresSpeedButKeepsTheFlag) {
    PauseManager::SetPaused(true);
    // Nothing unpauses here: the load alone sets the scale back to 1, and the flag stays true.
    LevelLoader::LoadMainMenu();
    Step();
    EXPECT_EQ(engine.ActiveSceneName(), "MainMenu");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(PauseManager::paused());
}

TEST_F(PauseManagerTest, PausedGameTimeStandsStill) {
    Step(3);
    const float before = engine::Time::time();
    PauseManager::SetPaused(true);
    Step(10);
    // Exact equality holds because a scale of 0 adds nothing to the time in any of the ten frames.
    EXPECT_EQ(engine::Time::time(), before);
    PauseManager::SetPaused(false);
    Step();
    EXPECT_GT(engine::Time::time(), before);
}

}  // namespace
