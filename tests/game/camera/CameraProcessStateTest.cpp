#include <gtest/gtest.h>

#include "CameraScene.h"
#include "support/TempDir.h"

namespace {

using CameraProcessStateTest = cameratest::CameraScene;

TEST_F(CameraProcessStateTest, ANewEngineStartsWithNoManagerZoomSpotsOrSlidingStartActions) {
    engine.CreateObject("Spot").AddComponent<ZoomSpot>();
    int heard = 0;
    PlayerSliding::onSlidingStart.AddListener([&heard] { ++heard; });
    ASSERT_TRUE(CameraManager::instance);
    ASSERT_TRUE(CameraTableZoom::instance);

    // The old engine's objects are still alive, so only the resets make these read empty.
    testsupport::TempDir otherDir;
    engine::Engine fresh{engine::EngineConfig{otherDir.str(), 1u}};
    EXPECT_FALSE(CameraManager::instance);
    EXPECT_FALSE(CameraTableZoom::instance);
    EXPECT_TRUE(ZoomSpot::orderedInstances.empty());
    PlayerSliding::onSlidingStart.Invoke();
    EXPECT_EQ(heard, 0);
}

}  // namespace
