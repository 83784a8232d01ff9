#pragma once

#include <map>
#include <string>

#include "content/Content.h"
#include "game/menus/TransitionManager.h"
#include "support/EngineFixture.h"

namespace cataloguetest {

// The real transition template with stand-in level scenes that count their builds.
class LevelLaunchTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        content::RegisterContent(engine);
        for (const char* name : {"MainMenu", "GameScene", "Tutorial", "PairedWith"}) {
            engine.RegisterScene(name, [this, name](engine::Engine&) { ++builds[name]; });
        }
        engine.LoadScene("MainMenu");
        Step();
    }

    // Steps until the transition is over; the name of the scene it ended in, or "" when no
    // scene was loaded.
    std::string FinishTransition(int maxFrames = 600) {
        const std::map<std::string, int> before = builds;
        for (int frame = 0; frame < maxFrames && TransitionManager::transitioning; ++frame) {
            Step();
        }
        EXPECT_FALSE(TransitionManager::transitioning) << "the transition did not end";
        return builds == before ? std::string() : engine.ActiveSceneName();
    }

    std::map<std::string, int> builds;
};

}  // namespace cataloguetest
