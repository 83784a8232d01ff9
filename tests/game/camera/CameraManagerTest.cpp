/*
 * Checks how CameraManager moves the camera to whichever CameraController holds it. A hand-over
 * releases the previous controller and starts a one-second easing, and in each frame the camera
 * goes a share s of the way from its present pose to the controller's target. Since s applies to
 * what is left and not to the original distance, the easing tests put the camera back at the start
 * before they measure. Other tests cover refused hand-overs during a cut scene, controllers that
 * disappear, and directions that are hard to turn to.
 */
#include <cmath>
#include <ostream>

#include <gtest/gtest.h>

#include "CameraScene.h"
#include "game/camera/CutSceneCamera.h"
#include "game/service/GameSetup.h"
#include "support/PlacementExpect.h"

namespace {

using cameratest::CameraScene;
using cameratest::PoseController;
using placement::VecNear;

// Hands the camera to its controller in the frame it is armed, from Update, as controllers do.
class HandOver : public engine::Component {
public:
    CameraController* to = nullptr;

protected:
    void Update() override {
        if (to != nullptr) {
            // The exchange empties the field as it passes the controller on, so the hand-over
            // happens once and later frames do not restart the easing.
            CameraManager::instance->SetCameraController(std::exchange(to, nullptr));
        }
    }
};

// Adds a target 10 units along +x that looks along +x. The camera starts at the origin looking
// along +z, so a full blend is a 10 unit move and a quarter turn.
class ManagerScene : public CameraScene {
protected:
    ManagerScene() {
        target = engine.CreateObject("Target").AddComponent<PoseController>();
        target->position = {10, 0, 0};
        target->forward = {1, 0, 0};
        handOver = engine.CreateObject("HandOver").AddComponent<HandOver>();
        Step();
    }

    PoseController* target = nullptr;
    HandOver* handOver = nullptr;
};

struct EaseCase {
    const char* name;
    int framesAfterHandOver;  // of 1/60 s
    // Expected share of the way, sin(t * pi / 2) with t in seconds and held at 1 after one second.
    // At 30 frames t is 0.5 and s is sin(45 degrees), about 0.7071.
    float s;
};

void PrintTo(const EaseCase& c, std::ostream* out) {
    *out << c.name;
}

class EasingTest : public ManagerScene, public ::testing::WithParamInterface<EaseCase> {};

// The camera is put back at the start before the measured frame, so what it moves in that
// frame is s of the whole way.
TEST_P(EasingTest, TheBlendFollowsAQuarterSineOverOneSecond) {
    const EaseCase& c = GetParam();
    handOver->to = target;
    Step();
    // Stops one frame short of the one to be measured. For 30 frames that is 29 here, and the last
    // one runs after the pose has been put back.
    Step(c.framesAfterHandOver - 1);
    if (c.framesAfterHandOver > 0) {
        cameraTransform().SetPosition({0, 0, 0});
        cameraTransform().SetRotation(glm::quat(1, 0, 0, 0));
        Step();
    }
    EXPECT_TRUE(VecNear(cameraTransform().position(), {10 * c.s, 0, 0}, 2e-3f));
    // The view turns the same share of the right angle towards +x.
    const float angle = c.s * 1.5707964f;
    // For s = 0.7071 the angle is about 1.11 radians, so the view should be near (0.896, 0,
    // 0.444).
    EXPECT_TRUE(VecNear(cameraTransform().forward(), {std::sin(angle), 0, std::cos(angle)}, 2e-3f));
}

INSTANTIATE_TEST_SUITE_P(Times, EasingTest,
                         ::testing::Values(EaseCase{"InTheFrameOfTheHandOver", 0, 0.0f},
                                           EaseCase{"HalfASecondLater", 30, 0.70710678f},
                                           EaseCase{"OneSecondLater", 60, 1.0f},
                                           EaseCase{"TwoSecondsLater", 120, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManagerScene, TheCameraClosesInOnAMovingTargetAndSitsOnItOnceTheEasingEnds) {
    manager->SetCameraController(target);
    for (int frame = 0; frame < 90; ++frame) {
        // The target moves 0.1 along z per frame for 1.5 s. After the first second s is 1, so each
        // frame covers the whole gap and the camera ends at z = 8.9 with no lag.
        target->position.z = frame * 0.1f;
        Step();
    }
    EXPECT_TRUE(VecNear(cameraTransform().position(), target->position));
}

TEST_F(ManagerScene, PausedTheEasingStandsStillWhileTheBlendingGoesOn) {
    manager->SetCameraController(target);
    Step(15);
    const float now = engine::Time::time();
    engine::Time::SetTimeScale(0);
    // A quarter second in, s is about 0.38, so each paused frame leaves some 0.62 of the gap.
    // After 200 frames nothing measurable remains of the 10 units.
    Step(200);
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(engine::Time::time(), now);
    // s stays at its value a quarter second in, and each frame blends from the present pose.
    EXPECT_NEAR(cameraTransform().position().x, 10.0f, 1e-3f);
}

TEST_F(ManagerScene, UnsmoothControllersPutTheCameraOnTheirPositionAtOnce) {
    target->smooth = false;
    handOver->to = target;
    Step();
    // One frame is enough here, whereas a smooth controller leaves the camera at its start in the
    // frame of the hand-over.
    EXPECT_TRUE(VecNear(cameraTransform().position(), target->position));
}

TEST_F(ManagerScene, FixTimeOfControlSetJumpsAndResetStartsOver) {
    manager->SetCameraController(target);
    manager->FixTimeOfControlSet();
    Step();
    EXPECT_TRUE(VecNear(cameraTransform().position(), target->position));

    target->position = {0, 0, 0};
    manager->ResetTimeOfControlSet();
    Step();
    // After one frame of 1/60 s, s is about 0.026, so the camera has moved only from 10 to about
    // 9.74. Without the reset it would already be at 0.
    EXPECT_GT(cameraTransform().position().x, 9.0f) << "one frame into a new easing";
}

TEST_F(ManagerScene, EveryHandOverReleasesThePreviousControllerEvenTheSameOne) {
    manager->SetCameraController(target);
    // The first hand-over released whatever held the camera before, not the target. From here on
    // the target is the previous controller each time, so setting it again or setting null adds
    // one release.
    EXPECT_EQ(target->releases, 0);
    manager->SetCameraController(target);
    EXPECT_EQ(target->releases, 1);
    Step(30);
    const float before = manager->timeOfControllerSet;
    manager->SetCameraController(target);
    EXPECT_EQ(target->releases, 2);
    EXPECT_GT(manager->timeOfControllerSet, before) << "the easing starts again";

    manager->SetCameraController(nullptr);
    EXPECT_EQ(target->releases, 3);
    EXPECT_EQ(manager->currentController(), nullptr);
    const glm::vec3 still = cameraTransform().position();
    Step(10);
    EXPECT_TRUE(VecNear(cameraTransform().position(), still));
}

TEST_F(ManagerScene, DuringACutSceneOnlyACutSceneCameraTakesTheCamera) {
    manager->SetCameraController(target);
    CutSceneCamera::inCutscene = true;
    auto* other = engine.CreateObject("Other").AddComponent<PoseController>();
    manager->SetCameraController(other);
    manager->SetCameraController(nullptr);
    sliding->TakeOverControl();
    // All three attempts were refused before anything was released, so the target keeps the camera
    // and its count stays at 0.
    EXPECT_EQ(manager->currentController(), target);
    EXPECT_EQ(target->releases, 0);

    // Disabled, so it does not start a flight of its own.
    engine::Object& flight = engine.CreateObject("Flight");
    flight.SetActive(false);
    auto* cutScene = flight.AddComponent<CutSceneCamera>();
    manager->SetCameraController(cutScene);
    EXPECT_EQ(manager->currentController(), cutScene);
    EXPECT_EQ(target->releases, 1);
    // The flag is static and was raised by hand, so it is lowered here to keep it from blocking
    // hand-overs afterwards.
    CutSceneCamera::inCutscene = false;
}

TEST_F(ManagerScene, AGoneControllerLeavesTheCameraWhereItIs) {
    manager->SetCameraController(target);
    Step(20);
    engine.Destroy(&target->object());
    Step();
    EXPECT_EQ(manager->currentController(), nullptr);
    const glm::vec3 still = cameraTransform().position();
    Step(30);
    EXPECT_TRUE(VecNear(cameraTransform().position(), still));
}

TEST_F(ManagerScene, AControllerWithoutADirectionLeavesTheViewAsItIs) {
    target->forward = {0, 0, 0};
    manager->SetCameraController(target);
    Settle();
    // A zero vector gives no direction to turn to, but the position is blended all the same.
    EXPECT_TRUE(VecNear(cameraTransform().position(), target->position));
    EXPECT_TRUE(VecNear(cameraTransform().forward(), {0, 0, 1}));
}

TEST_F(ManagerScene, TheOppositeDirectionIsReachedWithoutNaN) {
    target->forward = {0, 0, -1};
    manager->SetCameraController(target);
    Step(30);
    // A half turn has no single shortest axis, and normalising a zero cross product would give
    // NaN. Looking midway catches that while the turn is still going on.
    const glm::vec3 halfway = cameraTransform().forward();
    EXPECT_FALSE(std::isnan(halfway.x) || std::isnan(halfway.y) || std::isnan(halfway.z));
    Settle();
    EXPECT_TRUE(VecNear(cameraTransform().forward(), {0, 0, -1}));
}

TEST_F(ManagerScene, TheManagerIsTheInstanceAndRunsTheGameSetUp) {
    EXPECT_EQ(CameraManager::instance.Get(), manager);
    EXPECT_TRUE(GameSetup::intialized);
    // Destroys only the component and keeps the camera's object, so the instance empties because
    // the manager itself is gone.
    engine.Destroy(manager);
    Step();
    EXPECT_FALSE(CameraManager::instance);
}

}  // namespace
