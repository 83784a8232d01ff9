#include <gtest/gtest.h>

#include "TouchScene.h"
#include "game/camera/CameraTableZoom.h"
#include "game/camera/CutSceneCamera.h"
#include "game/camera/PlayerSliding.h"
#include "support/TempDir.h"

namespace {

using InputProcessStateTest = touchtest::TouchScene;

TEST_F(InputProcessStateTest, ANewEngineStartsWithNoCutSceneSlidingSpotOrCatcher) {
    Sliding();
    UiCanvas({});
    CameraTableZoom::currentZoomSpot =
        engine::Ref(engine.CreateObject("Spot").AddComponent<ZoomSpot>());
    CutSceneCamera::inCutscene = true;

    // Resets run when an engine starts; its objects are still alive, so the Refs alone would
    // not read as empty.
    testsupport::TempDir otherDir;
    engine::Engine fresh{engine::EngineConfig{otherDir.str(), 1u}};
    EXPECT_FALSE(CutSceneCamera::inCutscene);
    EXPECT_FALSE(PlayerSliding::instance);
    EXPECT_FALSE(CameraTableZoom::currentZoomSpot);
    EXPECT_FALSE(UIGraphicRaycastCatcher::instance);
}

}  // namespace
