#pragma once

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "support/TempDir.h"

namespace testsupport {

// An Engine with its own data folder, stepped at a fixed 1/60 s like a headless run.
class EngineTest : public ::testing::Test {
protected:
    static constexpr float dt = 1.0f / 60.0f;

    void Step(int frames = 1, float delta = dt) {
        for (int i = 0; i < frames; ++i) {
            engine.Frame(delta);
        }
    }

    TempDir dataDir;
    engine::Engine engine{engine::EngineConfig{dataDir.str(), 1234u}};
};

}  // namespace testsupport
