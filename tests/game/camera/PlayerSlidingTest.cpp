/*
 * Checks how drags move the overview camera, and how control passes between the overview,
 * close-ups and cut scenes. The drag table calls the position formula directly, while the scene
 * tests send touches and keys and step the engine so that they take effect. PlayerSliding's
 * instance and start listeners are static, as is the cut-scene flag, so their state is not tied to
 * one object.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "CameraScene.h"
#include "game/camera/CutSceneCamera.h"
#include "support/PlacementExpect.h"

namespace {

using cameratest::CameraScene;
using placement::VecNear;

// One inch of drag is worth 5 units along the camera's right, with the sign reversed. For example,
// 75 pixels at a density of -1 fall back to 150 dpi, which is half an inch and gives x = -2.5.
struct DragCase {
    const char* name;
    float yaw;  // of the camera, degrees about y
    float pixelDx;
    float dpi;
    glm::vec3 expected;
};

void PrintTo(const DragCase& c, std::ostream* out) {
    *out << c.name;
}

class DragTest : public CameraScene, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, TheSlideGoesAgainstTheFingerByInchesTimesTheFactor) {
    const DragCase& c = GetParam();
    cameraTransform().SetEulerAngles({0, c.yaw, 0});
    // The drag is added to this start, so the y of 1 must come through unchanged in every case.
    sliding->startPos = {0, 1, 0};
    EXPECT_TRUE(VecNear(sliding->DraggedPosition(c.pixelDx, c.dpi), c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Drags, DragTest,
    ::testing::Values(DragCase{"OneInchRight", 0, 300, 300, {-5, 1, 0}},
                      DragCase{"OneInchLeft", 0, -300, 300, {5, 1, 0}},
                      DragCase{"NoDensityCountsAs150Dpi", 0, 300, 0, {-10, 1, 0}},
                      DragCase{"NegativeDensityCountsAs150Dpi", 0, 75, -1, {-2.5f, 1, 0}},
                      DragCase{"HeldAtTheLeftBound", 0, 3000, 300, {-10, 1, 0}},
                      DragCase{"HeldAtTheRightBound", 0, -3000, 300, {10, 1, 0}},
                      // Turned to look along -x, the camera's right is +z: only x is bounded.
                      DragCase{"OnlyXIsBounded", -90, 3000, 300, {0, 1, -50}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraScene, AFingerDraggedOnEmptySpaceSlidesTheCameraTheOtherWay) {
    // The headless screen reports no density: 150 dpi, so 150 pixels are 5 units.
    Down(0, {540, 960});
    Step();
    EXPECT_TRUE(sliding->selected);
    Move(0, {690, 960});
    Step();
    // currentPosition changes with the finger at once, whereas the camera's transform is compared
    // only after Settle().
    EXPECT_TRUE(VecNear(sliding->currentPosition, {-5, 0, 0}));
    Up(0, {690, 960});
    Step();
    EXPECT_FALSE(sliding->selected);

    Settle();
    EXPECT_TRUE(VecNear(cameraTransform().position(), {-5, 0, 0}));
    // A new drag starts from where the last one left the camera.
    Down(0, {540, 960});
    Step();
    Move(0, {390, 960});
    Step();
    // The 150 pixels to the left are worth +5 units, which brings the start of -5 back to 0.
    EXPECT_TRUE(VecNear(sliding->currentPosition, {0, 0, 0}));
}

TEST_F(CameraScene, TheBackKeyReturnsFromACloseUpToTheOverview) {
    for (engine::Key key : {engine::Key::Escape, engine::Key::Back}) {
        ZoomSpot& spot = Spot("Table", {0, 0, 10}, {0, 2, 6}, {0, -0.5f, 1});
        Tap(ScreenOf({0, 0, 10}));
        ASSERT_EQ(CameraTableZoom::currentZoomSpot.Get(), &spot);
        Key(key);
        Step();
        EXPECT_FALSE(CameraTableZoom::currentZoomSpot);
        EXPECT_EQ(manager->currentController(), sliding);
        // The spot is removed and the camera settled so that the second key begins from the
        // overview with no leftover table.
        engine.Destroy(&spot.object());
        Settle();
    }
}

TEST_F(CameraScene, DuringACutSceneNeitherAPressNorTheBackKeyTakesTheCamera) {
    int slidingStarts = 0;
    PlayerSliding::onSlidingStart.AddListener([&slidingStarts] { ++slidingStarts; });
    auto* flight = engine.CreateObject("Flight").AddComponent<cameratest::PoseController>();
    // A stand-in for the cut-scene camera, in charge when the flight begins.
    manager->SetCameraController(flight);
    CutSceneCamera::inCutscene = true;

    Tap({540, 960});
    EXPECT_FALSE(sliding->selected);
    EXPECT_EQ(slidingStarts, 0) << "input is ignored";

    Key(engine::Key::Escape);
    Step();
    // The back key still runs the overview's start actions; the camera stays with the flight.
    EXPECT_EQ(slidingStarts, 1);
    EXPECT_EQ(manager->currentController(), flight);
    // The test raised this static flag itself, with no real flight to lower it again.
    CutSceneCamera::inCutscene = false;
}

TEST_F(CameraScene, EachNewSlidingControllerStartsWithNoSlidingStartActions) {
    int heard = 0;
    // The listener goes on after the fixture's own sliding controller exists, because creating a
    // controller drops the earlier listeners.
    PlayerSliding::onSlidingStart.AddListener([&heard] { ++heard; });
    sliding->TakeOverControl();
    EXPECT_EQ(heard, 1);

    auto* next = engine.CreateObject("Next").AddComponent<PlayerSliding>();
    EXPECT_EQ(PlayerSliding::instance.Get(), next);
    next->TakeOverControl();
    // The count stays at 1 although the new controller took over, so the old listener was no
    // longer called.
    EXPECT_EQ(heard, 1);
}

}  // namespace
