/*
 * Checks how the game moves between scenes, both by direct loads and under the transition overlay.
 * A direct load restores the time scale at once and lands on the next frame. A transition covers
 * the screen, runs its action once, holds for a few frames and uncovers, and it drops further
 * requests while it runs. The fixture replaces the scenes' content with counting builders, so a
 * test can tell a reload from a scene that simply stayed open.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/util/Log.h"
#include "game/common/GameResources.h"
#include "game/common/ScaleOverTime.h"
#include "game/menus/LevelLoader.h"
#include "game/menus/PauseManager.h"
#include "game/menus/TransitionManager.h"
#include "support/EngineFixture.h"

namespace {

const std::vector<std::string> sceneNames = {
    "LoadScene", "LanguageSelect", "GameModeSelection", "MainMenu",
    "GameScene", "Tutorial",       "PairedWith",        "TableMakingScene",
};

// Every scene of the game's list, each counting its builds, with the real transition template.
class SceneFlowTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // Registered first for the transition template; the scene builders below then take the
        // place of the real ones under the same names.
        content::RegisterContent(engine);
        for (const std::string& name : sceneNames) {
            engine.RegisterScene(name, [this, name](engine::Engine& e) {
                ++builds[name];
                e.CreateObject("content of " + name);
            });
        }
    }

    void Open(const std::string& scene) {
        engine.LoadScene(scene);
        Step();
    }

    // Steps until the transition overlay is gone; fails the test instead of hanging.
    int StepUntilTransitionEnds(int maxFrames = 600) {
        // Returns the number of steps taken. At least one step is made, even if no transition is
        // running.
        for (int frame = 1; frame <= maxFrames; ++frame) {
            Step();
            if (!TransitionManager::transitioning) {
                return frame;
            }
        }
        ADD_FAILURE() << "the transition did not end within " << maxFrames << " frames";
        return maxFrames;
    }

    int Overlays() const {
        int count = 0;
        // The overlay has to survive the scene load it covers, so it is looked for among the
        // persistent roots.
        for (engine::Object* root : engine.Roots(engine::ObjectHome::Persistent)) {
            if (root->GetComponent<TransitionManager>() != nullptr) {
                ++count;
            }
        }
        return count;
    }

    // Counts the build made by Open too: one Open and one reload of the same scene give 2.
    std::map<std::string, int> builds;
};

struct DirectLoad {
    void (*load)();
    const char* scene;
};

TEST_F(SceneFlowTest, DirectLoadsOpenTheirSceneNextFrameAtNormalSpeed) {
    const DirectLoad cases[] = {
        {&LevelLoader::LoadGame, "GameScene"},
        {&LevelLoader::LoadMainMenu, "MainMenu"},
        {&LevelLoader::LoadMenuLoader, "LoadScene"},
        {&LevelLoader::LoadLanguageSelect, "LanguageSelect"},
        {&LevelLoader::LoadTableMakingScene, "TableMakingScene"},
        {&LevelLoader::LoadGameModeSelection, "GameModeSelection"},
        {&LevelLoader::LoadPairsWithMode, "PairedWith"},
    };
    Open("LoadScene");
    // Each row starts from the scene that the row before it opened, and no two neighbours share a
    // scene, so the name has to change.
    for (const DirectLoad& c : cases) {
        SCOPED_TRACE(c.scene);
        // Pausing stops the clock, so the scale of 1 expected below can only come from the load.
        PauseManager::SetPaused(true);
        const std::string before = engine.ActiveSceneName();
        c.load();
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(engine.ActiveSceneName(), before) << "a load waits for the next frame";
        Step();
        EXPECT_EQ(engine.ActiveSceneName(), c.scene);
        EXPECT_TRUE(PauseManager::paused()) << "loads leave the pause flag to the next shift";
        PauseManager::SetPaused(false);
    }
}

TEST_F(SceneFlowTest, RestartLevelReloadsTheCurrentSceneAndResetsTimeScale) {
    Open("GameScene");
    engine::Time::SetTimeScale(0.0f);
    LevelLoader::RestartLevel();
    Step();
    EXPECT_EQ(engine.ActiveSceneName(), "GameScene");
    EXPECT_EQ(builds["GameScene"], 2);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    engine::Time::SetTimeScale(0.5f);
    LevelLoader::ResetGlobalSettings();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(builds["GameScene"], 2) << "resetting settings loads nothing";
}

TEST_F(SceneFlowTest, TransitionCoversThenLoadsHoldsThreeFrameEndsAndUncovers) {
    Open("MainMenu");
    int actionsRun = 0;
    std::string sceneWhenCovered;
    // The action refers to locals of this test, so the transition has to finish before the test
    // returns.
    TransitionManager::StartTransition([&] {
        ++actionsRun;
        sceneWhenCovered = engine.ActiveSceneName();
        engine.LoadScene("GameScene");
    });
    EXPECT_TRUE(TransitionManager::transitioning);
    ASSERT_EQ(Overlays(), 1);
    auto* manager = engine.FindObjectOfType<TransitionManager>();
    ASSERT_NE(manager, nullptr);
    ScaleOverTime* scale = manager->transitionScale.Get();
    ASSERT_NE(scale, nullptr);

    // Covering: the screen is not covered yet, so nothing has run.
    Step();
    // An action that ran now would change the scene in full view of the player.
    EXPECT_EQ(actionsRun, 0);
    EXPECT_LT(scale->normalizedTime(), 1.0f);

    int frame = 0;
    // Bounded so that an action that never runs fails the assertion below instead of hanging the
    // test.
    while (actionsRun == 0 && frame++ < 300) {
        Step();
    }
    ASSERT_EQ(actionsRun, 1);
    EXPECT_EQ(sceneWhenCovered, "MainMenu");
    EXPECT_FALSE(scale->enabled()) << "held at the covered size while the scene changes";
    // The size at normalized time 1: the curve's value there, times the multiplier, plus the
    // offset. The same value is expected after the load, so the new scene does not appear at the
    // edges.
    const float coveredScale =
        scale->animationCurve.Evaluate(1.0f) * scale->scaleMulti + scale->scaleOffset;
    EXPECT_FLOAT_EQ(scale->object().transform.localScale().x, coveredScale);

    // The load lands next frame; the overlay survives it and is still covering.
    Step();
    EXPECT_EQ(engine.ActiveSceneName(), "GameScene");
    EXPECT_EQ(Overlays(), 1);
    EXPECT_FLOAT_EQ(scale->normalizedTime(), 1.0f);
    EXPECT_FLOAT_EQ(scale->object().transform.localScale().x, coveredScale);
    // This is the first step after the action's frame and the overlay still holds. The next step
    // lets it go on, so a shorter or longer hold fails one of the two checks.
    EXPECT_FALSE(scale->enabled()) << "covered through three frame ends";
    Step();
    EXPECT_TRUE(scale->enabled()) << "uncovering continues from the covered point";
    // Covering runs from 0 to 1 and uncovering goes on past 1. A value this close to 1 shows that
    // the frames spent holding were not added to the animation.
    EXPECT_LT(scale->normalizedTime(), 1.1f);

    StepUntilTransitionEnds();
    Step();  // the overlay's destruction lands at the end of the frame
    EXPECT_EQ(Overlays(), 0);
    EXPECT_EQ(actionsRun, 1);
    EXPECT_EQ(builds["GameScene"], 1);
}

TEST_F(SceneFlowTest, RequestsDuringATransitionAreDropped) {
    Open("MainMenu");
    int first = 0;
    int second = 0;
    TransitionManager::StartTransition([&] { ++first; });
    // One request comes in the same frame and another a frame later. Both are dropped rather than
    // queued, so second is still 0 after the overlay has gone.
    TransitionManager::StartTransition([&] { ++second; });
    Step();
    TransitionManager::StartTransition([&] { ++second; });
    StepUntilTransitionEnds();
    Step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(Overlays(), 0);

    // Idle again: the next request runs.
    TransitionManager::StartTransition([&] { ++second; });
    StepUntilTransitionEnds();
    EXPECT_EQ(second, 1);
}

TEST_F(SceneFlowTest, RestartPressedTwiceEndsTheLevelOnceAndReloadsOnce) {
    Open("GameScene");
    std::vector<EndGameReason> ends;
    // Takes the place of the running level and records each reason it is asked to end for.
    LevelLoader::endRunningLevel = [&](EndGameReason reason) { ends.push_back(reason); };
    LevelLoader::RestartLevelWithTransition();
    // The second press falls into the running transition, so it must neither end the level again
    // nor load again.
    LevelLoader::RestartLevelWithTransition();
    StepUntilTransitionEnds();
    EXPECT_EQ(ends, std::vector<EndGameReason>{EndGameReason::Restart});
    // One build from Open and one from the restart; a second reload would make it 3.
    EXPECT_EQ(builds["GameScene"], 2);
    EXPECT_EQ(engine.ActiveSceneName(), "GameScene");
}

TEST_F(SceneFlowTest, RestartFromThePausedEndScreenStillPlaysAndReloads) {
    Open("GameScene");
    PauseManager::SetPaused(true);
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    // No level running: ending it does nothing, the restart only reloads.
    LevelLoader::endRunningLevel = nullptr;
    LevelLoader::RestartLevelWithTransition();
    // The clock stands still the whole time, so this ends only if the transition does not depend
    // on scaled time.
    StepUntilTransitionEnds();
    EXPECT_EQ(builds["GameScene"], 2);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the new shift unpauses, not the transition";
    EXPECT_TRUE(PauseManager::paused());
}

struct TransitionedLoad {
    void (*launch)();
    const char* scene;
    // False for the tutorial, whose load leaves the clock as it found it.
    bool resetsTimeScale;
};

TEST_F(SceneFlowTest, TransitionedLoadsOpenTheirSceneWhenCovered) {
    const TransitionedLoad cases[] = {
        {&LevelLoader::LoadGameWithTransition, "GameScene", true},
        {&LevelLoader::LoadPairingGameWithTransition, "PairedWith", true},
        {&LevelLoader::LoadTutorialWithTransition, "Tutorial", false},
    };
    for (const TransitionedLoad& c : cases) {
        SCOPED_TRACE(c.scene);
        Open("MainMenu");
        // Starting from 0 tells a load that resets the scale from one that leaves it alone.
        engine::Time::SetTimeScale(0.0f);
        c.launch();
        Step();
        EXPECT_EQ(engine.ActiveSceneName(), "MainMenu");
        EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "untouched until covered";
        StepUntilTransitionEnds();
        EXPECT_EQ(engine.ActiveSceneName(), c.scene);
        EXPECT_EQ(engine::Time::timeScale(), c.resetsTimeScale ? 1.0f : 0.0f);
        // Puts the speed back for the next row, since the tutorial's load does not.
        engine::Time::SetTimeScale(1.0f);
    }
}

// Runs without the fixture, so no content is registered and the overlay's template cannot be
// found. The action still has to run, or the player would be stuck on the old screen.
TEST(SceneFlowWithoutContent, MissingTransitionTemplateStillMovesOn) {
    testsupport::TempDir dir;
    engine::Engine engine{engine::EngineConfig{dir.str(), 1u}};
    // The error is expected here, so it is kept off the console but still captured for the check
    // at the end.
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    int ran = 0;
    TransitionManager::StartTransition([&] { ++ran; });
    engine::Log::SetEchoToStderr(true);
    // No frame was stepped, so the action ran inside StartTransition itself.
    EXPECT_EQ(ran, 1);
    // A flag left set would make later requests be dropped.
    EXPECT_FALSE(TransitionManager::transitioning);
    EXPECT_TRUE(log.ContainsError(GameResources::transitionManagerPath));
}

}  // namespace
