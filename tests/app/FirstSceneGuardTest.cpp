/*
 * Loads a good and a broken scene while an app::FirstSceneGuard watches the engine. If the first
 * scene breaks, the engine must be asked to quit and the guard must hold the fault; if a later one
 * breaks, the scene before it stays active with its objects. The guard is built before LoadScene,
 * and the outcome is checked after Step.
 */
#include "app/FirstSceneGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/util/Log.h"
#include "support/EngineFixture.h"

namespace {

class FirstSceneGuardTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        engine.RegisterScene("Fine", [](engine::Engine& e) { e.CreateObject("fine"); });
        engine.RegisterScene("Broken", [](engine::Engine&) {
            throw std::runtime_error("assets/scenes/Broken.json: /objects/0: no object at \"X\"");
        });
        // The echo switch is static and outlasts the fixture, so TearDown turns it on again.
        engine::Log::SetEchoToStderr(false);
    }
    void TearDown() override { engine::Log::SetEchoToStderr(true); }
};

TEST_F(FirstSceneGuardTest, AFirstSceneThatDoesNotLoadEndsTheRunWithItsFault) {
    app::FirstSceneGuard guard(engine);
    engine.LoadScene("Broken");
    Step();
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_EQ(guard.fault(),
              "scene \"Broken\" did not load: assets/scenes/Broken.json: /objects/0: no object at "
              "\"X\"");
}

TEST_F(FirstSceneGuardTest, ALaterSceneThatDoesNotLoadLeavesTheRunGoing) {
    app::FirstSceneGuard guard(engine);
    engine.LoadScene("Fine");
    Step();
    engine.LoadScene("Broken");
    Step();
    EXPECT_FALSE(engine.QuitRequested());
    EXPECT_EQ(guard.fault(), "");
    EXPECT_EQ(engine.ActiveSceneName(), "Fine");
    EXPECT_NE(engine.FindObject("fine"), nullptr);
}

}  // namespace
