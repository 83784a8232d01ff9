// The camera with parts of its configuration left out: spots without their own pose or anchor,
// and a cut-scene leg of no time.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "CameraScene.h"
#include "engine/util/Log.h"
#include "game/camera/CameraFillZoomSpot.h"
#include "game/camera/CutSceneCamera.h"
#include "game/camera/CutSceneTarget.h"
#include "support/PlacementExpect.h"

namespace {

using cameratest::CameraScene;
using placement::VecNear;

// False for NaN as well as for infinity, the values a division by a zero leg time would put into a
// position.
bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class MissingPiecesTest : public CameraScene {
protected:
    // Hides the call log of the same name in CameraScene, so in these tests log means the captured
    // engine messages.
    engine::LogCapture log;
};

TEST_F(MissingPiecesTest, ASpotWithoutItsOwnPoseIsSeenFromBehindAndAboveLookingAtIt) {
    engine::Object& table = engine.CreateObject("Table");
    table.transform.SetPosition({2, 0, 9});
    table.AddComponent<engine::BoxCollider>();
    auto* spot = table.AddComponent<ZoomSpot>();
    spot->Clicked();
    Settle();
    // The camera stands 3 units back along z and 1.5 up from the table: {2, 0, 9} plus {0, 1.5,
    // -3}. The expected forward is that offset reversed and normalised.
    EXPECT_TRUE(VecNear(cameraTransform().position(), {2, 1.5f, 6}));
    EXPECT_TRUE(VecNear(cameraTransform().forward(), glm::normalize(glm::vec3(0, -1.5f, 3))));
}

TEST_F(MissingPiecesTest, AFillSpotWithoutAnAnchorZoomsAsAPlainSpotAndSaysWhy) {
    engine::Object& pose = engine.CreateObject("Pose");
    pose.transform.SetPosition({0, 2, 1});
    pose.transform.LookAt({0, 2, 2});
    auto* spot = engine.CreateObject("Tray").AddComponent<CameraFillZoomSpot>();
    // Only the pose is set and fillAnchor stays empty, so the width to fill is unknown. The spot
    // must log the error and still become current at the pose.
    spot->zoomPointOverride = pose.ref();
    spot->Clicked();
    Settle();
    EXPECT_TRUE(log.ContainsError("needs both fillAnchor and zoomPointOverride"));
    EXPECT_EQ(CameraTableZoom::currentZoomSpot.Get(), spot);
    EXPECT_TRUE(VecNear(cameraTransform().position(), {0, 2, 1}));
}

TEST_F(MissingPiecesTest, ALegOfNoTimeJumpsToItsPoseWithoutDividingByZero) {
    const auto target = [this](const char* name, glm::vec3 at, glm::vec3 look) {
        engine::Object& o = engine.CreateObject(name);
        o.transform.SetPosition(at);
        o.transform.LookAt(at + look);
        auto* made = o.AddComponent<CutSceneTarget>();
        // Both legs take no time, but the one to the pass is the one under test, since it starts
        // from another target's pose.
        made->timeToPoint = 0;
        made->timeAtPoint = 0.5f;
        return made;
    };
    CutSceneTarget* door = target("Door", {0, 2, -5}, {0, 0, 1});
    CutSceneTarget* pass = target("Pass", {6, 2, 0}, {1, 0, 0});
    auto* flight = camera->object().AddComponent<CutSceneCamera>();
    flight->cutScenePoints = {engine::Ref(door), engine::Ref(pass)};
    Step(32);  // past the stay at the door: the leg to the pass has begun
    // Guards the next step: unless the pass is already the current target, the checks below would
    // say nothing about its leg.
    ASSERT_EQ(flight->currentTarget(), pass);
    Step();
    EXPECT_TRUE(Finite(cameraTransform().position()));
    EXPECT_TRUE(VecNear(cameraTransform().position(), {6, 2, 0}));
    EXPECT_TRUE(VecNear(cameraTransform().forward(), {1, 0, 0}));
}

}  // namespace
