/*
 * Runs scripted camera flights frame by frame and checks where the camera goes, who controls it
 * and which target events fire. A scene is laid out from targets, a flight is given their list or
 * their parent, and stepping the engine then starts and advances it. Target listeners append to
 * the call log, and each Take() yields what was logged since the one before, so the expectations
 * depend on their order. The static inCutscene flag and the manager's current controller show
 * whether the flight is still in charge.
 */
#include <string>

#include <gtest/gtest.h>

#include "CameraScene.h"
#include "game/camera/CutSceneCamera.h"
#include "game/camera/CutSceneTarget.h"
#include "support/PlacementExpect.h"

namespace {

using cameratest::CameraScene;
using placement::VecNear;
using touchtest::CallLog;

class FlightScene : public CameraScene {
protected:
    // Builds a target at a position and direction and logs its three events under its name. The
    // listeners capture the name by value because they run long after the reference parameter has
    // gone.
    CutSceneTarget& Target(const std::string& name, glm::vec3 at, glm::vec3 look, float timeToPoint,
                           float timeAtPoint) {
        engine::Object& o = engine.CreateObject(name);
        o.transform.SetPosition(at);
        // LookAt takes a point, not a direction, so the look vector is added to the position: {6,
        // 2, 0} looking along {1, 0, 0} faces {7, 2, 0}.
        o.transform.LookAt(at + look);
        auto* target = o.AddComponent<CutSceneTarget>();
        target->timeToPoint = timeToPoint;
        target->timeAtPoint = timeAtPoint;
        target->onStart.AddListener([this, name] { log->push_back(name + ":onStart"); });
        target->onArrive.AddListener([this, name] { log->push_back(name + ":onArrive"); });
        target->onEnd.AddListener([this, name] { log->push_back(name + ":onEnd"); });
        return *target;
    }

    // The flight on the camera itself, as the scenes have it; it starts in the next frame.
    CutSceneCamera& Flight(std::initializer_list<CutSceneTarget*> targets) {
        auto* flight = camera->object().AddComponent<CutSceneCamera>();
        for (CutSceneTarget* target : targets) {
            // The list is filled after the component is added, which works only because the flight
            // does not begin before the next step.
            flight->cutScenePoints.emplace_back(target);
        }
        return *flight;
    }
};

TEST_F(FlightScene, AFlightWithoutTargetsEndsAtOnceAndInputComesBack) {
    CutSceneCamera& flight = Flight({});
    Step();
    EXPECT_FALSE(CutSceneCamera::inCutscene);
    EXPECT_FALSE(flight.enabled());
    EXPECT_EQ(manager->currentController(), sliding);

    Down(0, {540, 960});
    Step();
    EXPECT_TRUE(sliding->selected) << "a press on empty space reaches the overview again";
}

TEST_F(FlightScene, AFlightVisitsEachPoseInTurnThenHandsBackToTheOverview) {
    // With no travel time the door is reached in the first step, so its onStart and onArrive come
    // together. The pass has a leg of one second and a stay of half a second.
    CutSceneTarget& door = Target("Door", {0, 2, -5}, {0, 0, 1}, 0, 0.5f);
    CutSceneTarget& pass = Target("Pass", {6, 2, 0}, {1, 0, 0}, 1, 0.5f);
    CutSceneCamera& flight = Flight({&door, &pass});
    Step();
    EXPECT_TRUE(CutSceneCamera::inCutscene);
    EXPECT_EQ(manager->currentController(), &flight);
    EXPECT_TRUE(VecNear(cameraTransform().position(), {0, 2, -5})) << "jumps to the first pose";
    EXPECT_EQ(Take(), (CallLog{"Door:onStart", "Door:onArrive"}));

    // Half a second at the door, then half way along the leg to the pass.
    Step(31);
    EXPECT_EQ(Take(), (CallLog{"Door:onEnd", "Pass:onStart"}));
    Step(29);
    const glm::vec3 halfway = cameraTransform().position();
    // The midpoint between {0, 2, -5} and {6, 2, 0} is {3, 2, -2.5}; the tolerance allows for that
    // moment not falling exactly on a frame.
    EXPECT_NEAR(halfway.x, 3.0f, 0.2f);
    EXPECT_NEAR(halfway.z, -2.5f, 0.2f);
    EXPECT_EQ(Take(), CallLog{});

    Step(31);
    EXPECT_TRUE(VecNear(cameraTransform().position(), {6, 2, 0}));
    EXPECT_TRUE(VecNear(cameraTransform().forward(), {1, 0, 0}));
    EXPECT_EQ(Take(), CallLog{"Pass:onArrive"});

    Step(31);
    EXPECT_EQ(Take(), CallLog{"Pass:onEnd"});
    EXPECT_FALSE(CutSceneCamera::inCutscene);
    EXPECT_FALSE(flight.enabled());
    EXPECT_EQ(manager->currentController(), sliding);
}

TEST_F(FlightScene, PressesAndTheBackKeyCannotInterruptAFlight) {
    int slidingStarts = 0;
    PlayerSliding::onSlidingStart.AddListener([&slidingStarts] { ++slidingStarts; });
    // A stay of five seconds keeps the flight running through the tap and the key press.
    CutSceneTarget& only = Target("Only", {0, 3, 0}, {0, 0, 1}, 0, 5);
    CutSceneCamera& flight = Flight({&only});
    Step();
    Tap({540, 960});
    EXPECT_FALSE(sliding->selected);
    EXPECT_EQ(slidingStarts, 0);
    Key(engine::Key::Escape);
    Step();
    EXPECT_EQ(slidingStarts, 1) << "the back key still runs the overview's start actions";
    EXPECT_EQ(manager->currentController(), &flight);
}

TEST_F(FlightScene, ADestroyedFlightGivesInputBack) {
    // The minute-long stay cannot run out within these steps, so only the destruction can clear
    // the flag.
    CutSceneTarget& only = Target("Only", {0, 3, 0}, {0, 0, 1}, 0, 60);
    CutSceneCamera& flight = Flight({&only});
    Step();
    ASSERT_TRUE(CutSceneCamera::inCutscene);
    engine.Destroy(&flight);
    Step();
    EXPECT_FALSE(CutSceneCamera::inCutscene);
}

TEST_F(FlightScene, AFlightRunsWithoutACameraManagerButTakesNoCamera) {
    engine.Destroy(manager);
    Step();
    CutSceneTarget& only = Target("Only", {0, 3, 0}, {0, 0, 1}, 0, 0.1f);
    engine::Object& elsewhere = engine.CreateObject("Elsewhere");
    // The flight sits on an object of its own, so it is wired by hand instead of through Flight(),
    // which uses the camera's object.
    auto* flight = elsewhere.AddComponent<CutSceneCamera>();
    flight->cutScenePoints.emplace_back(&only);
    Step(10);
    EXPECT_EQ(Take(), (CallLog{"Only:onStart", "Only:onArrive", "Only:onEnd"}));
    EXPECT_FALSE(CutSceneCamera::inCutscene);
    // The target's events all fired, yet the camera is still at the origin and not at {0, 3, 0}.
    EXPECT_TRUE(VecNear(cameraTransform().position(), {0, 0, 0}));
}

TEST_F(FlightScene, TargetsUnderTheParentAreTakenInChildOrder) {
    engine::Object& route = engine.CreateObject("Route");
    // Second is created before First but parented after it, so a result in creation order would
    // fail. The child without a target lies between them and must be skipped.
    CutSceneTarget& second = Target("Second", {1, 0, 0}, {0, 0, 1}, 0, 0);
    CutSceneTarget& first = Target("First", {0, 1, 0}, {0, 0, 1}, 0, 0);
    first.object().SetParent(&route);
    engine.CreateChild(route, "NoTarget");
    second.object().SetParent(&route);
    auto* flight = camera->object().AddComponent<CutSceneCamera>();
    flight->cutScenePointsParent = route.ref();
    Step(4);
    EXPECT_EQ(Take(), (CallLog{"First:onStart", "First:onArrive", "First:onEnd", "Second:onStart",
                               "Second:onArrive", "Second:onEnd"}));
}

}  // namespace
