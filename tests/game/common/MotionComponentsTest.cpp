/*
 * Runs the three motion components frame by frame and compares the object's placement with values
 * worked out by hand. Sixty steps make one second, so a speed per second is divided by 60 for each
 * frame. Most cases place the object under a turned or scaled parent, where mixing up local and
 * world space gives a visibly different result. The last test stops game time and demands that
 * nothing changes at all.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/common/MoveOverTime.h"
#include "game/common/MoveTowardsOverTime.h"
#include "game/common/RotateOverTime.h"
#include "support/EngineFixture.h"
#include "support/PlacementExpect.h"

namespace {

using placement::RotationNear;
using placement::VecNear;

class MotionComponentsTest : public testsupport::EngineTest {};

// ---- MoveTowardsOverTime ----

TEST_F(MotionComponentsTest, MoveTowardsCoversOneUnitInAFifthOfASecondThenSitsOnTarget) {
    engine::Object& walker = engine.CreateObject("walker");
    const glm::vec3 target(0.6f, 0, 0.8f);  // one unit away
    auto* move = walker.AddComponent<MoveTowardsOverTime>();
    move->targetPos = target;

    // At 5 units a second a frame covers 5 / 60 = 1/12 of a unit, so 6 frames leave 0.5 and 11
    // leave 1/12. The twelfth, stepped after the loop, arrives.
    for (int frame = 1; frame <= 11; ++frame) {
        Step();
        const glm::vec3 p = walker.transform.position();
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_NEAR(glm::length(target - p), 1.0f - frame / 12.0f, 1e-4f) << "5 units a second";
        // The walker starts at the origin, so its position is parallel to the target, and the
        // cross product zero, just while it keeps to the line.
        EXPECT_NEAR(glm::length(glm::cross(p, target)), 0.0f, 1e-5f) << "on the straight line";
    }
    Step();  // 0.2 s
    EXPECT_TRUE(VecNear(walker.transform.position(), target, 1e-5f));
    // Twelve rounded steps may end a hair short, hence the tolerance above. From the next frame on
    // the position must equal the target bit for bit, with no overshoot and return.
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        ASSERT_EQ(walker.transform.position(), target) << "exactly on it, frame " << frame;
    }
}

TEST_F(MotionComponentsTest, MoveTowardsWorksInWorldSpaceUnderATurnedScaledParent) {
    engine::Object& seat = engine.CreateObject("seat row");
    seat.transform.SetLocalPosition({10, 0, 5});
    seat.transform.SetLocalEulerAngles({0, 90, 0});
    seat.transform.SetLocalScale(glm::vec3(2));
    engine::Object& walker = engine.CreateChild(seat, "walker");
    auto* move = walker.AddComponent<MoveTowardsOverTime>();
    move->targetPos = {11, 0, 5};

    // Six frames cover 0.5 world units, from x = 10 to 10.5. Moving in the parent's space would
    // cover twice that, because of its scale, and along another axis, because of its turn.
    Step(6);
    EXPECT_TRUE(VecNear(walker.transform.position(), {10.5f, 0, 5})) << "world units, world axis";
    // One frame more than the 12 needed, so that a rounding remainder from the earlier steps is
    // also used up.
    Step(7);
    EXPECT_TRUE(VecNear(walker.transform.position(), move->targetPos, 1e-5f));
    // The world position is worked out through the parent and may differ from the target in its
    // last bits, so the later frames are compared with this settled value and not with the target.
    const glm::vec3 settledWorld = walker.transform.position();
    const glm::vec3 settledLocal = walker.transform.localPosition();
    for (int frame = 0; frame < 20; ++frame) {
        Step();
        ASSERT_EQ(walker.transform.position(), settledWorld) << "no jitter, frame " << frame;
        ASSERT_EQ(walker.transform.localPosition(), settledLocal);
    }
}

// ---- MoveOverTime ----

TEST_F(MotionComponentsTest, MoveOverTimeInLocalOrWorldSpaceUnderATurnedScaledParent) {
    // The parent turns +x onto +y and scales its x by 2 and its y by 3.
    const struct {
        // Local: one unit along x is scaled to 2 and turned onto +y, giving (0, 2, 0) in the
        // world. World: one unit along +x is turned back to -y in the parent's space and divided
        // by the y scale of 3, giving -1/3.
        bool local;
        glm::vec3 worldDelta;
        glm::vec3 localDelta;
    } cases[] = {
        {true, {0, 2, 0}, {1, 0, 0}},
        {false, {1, 0, 0}, {0, -1.0f / 3.0f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.local ? "local" : "world");
        engine::Object& parent = engine.CreateObject("parent");
        parent.transform.SetLocalPosition({3, 4, 5});
        parent.transform.SetLocalEulerAngles({0, 0, 90});
        parent.transform.SetLocalScale({2, 3, 1});
        engine::Object& drifter = engine.CreateChild(parent, "drifter");
        drifter.transform.SetLocalPosition({1, 1, 1});
        auto* drift = drifter.AddComponent<MoveOverTime>();
        drift->movementVector = {1, 0, 0};
        drift->local = c.local;
        const glm::vec3 startWorld = drifter.transform.position();

        Step(60);  // one second
        EXPECT_TRUE(VecNear(drifter.transform.position() - startWorld, c.worldDelta));
        EXPECT_TRUE(VecNear(drifter.transform.localPosition() - glm::vec3(1), c.localDelta));
        engine.Destroy(&parent);
    }
}

TEST_F(MotionComponentsTest, MoveOverTimeDefaultDriftsUpATenthPerSecond) {
    engine::Object& drifter = engine.CreateObject("drifter");
    drifter.AddComponent<MoveOverTime>();
    // Two seconds at 0.1 a second make 0.2.
    Step(120);
    EXPECT_TRUE(VecNear(drifter.transform.position(), {0, 0.2f, 0}));
}

// ---- RotateOverTime ----

TEST_F(MotionComponentsTest, RotateOverTimeTurnsAboutItsOwnAxisScaleIncluded) {
    const struct {
        const char* name;
        glm::vec3 parentScale, ownScale, ownEuler;
        glm::vec3 axis;
        float speed;
        int frames;
        // In the second case (1, 1, 0) is scaled to (2, 1, 0) and then turned by 90 degrees about
        // z to (-1, 2, 0). It need not be unit length, as it is normalised before use.
        glm::vec3 worldAxis;  // the axis after the object's and its parent's scale and turn
        // Speed times frames / 60: 30 degrees a second for 90 frames is 45, and 600 for a single
        // frame is 10.
        float degrees;
    } cases[] = {
        {"own uneven scale", {1, 1, 1}, {2, 1, 1}, {0, 0, 0}, {1, 1, 0}, 90, 60, {2, 1, 0}, 90},
        {"turned, uneven", {1, 1, 1}, {2, 1, 1}, {0, 0, 90}, {1, 1, 0}, 30, 90, {-1, 2, 0}, 45},
        // The parent's scale does not turn with the object, so there the axis drifts from
        // frame to frame: one frame only.
        {"parent uneven", {1, 3, 1}, {1, 1, 1}, {0, 0, 0}, {1, 1, 0}, 600, 1, {1, 3, 0}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Object& parent = engine.CreateObject("parent");
        parent.transform.SetLocalPosition({0, 2, 0});
        parent.transform.SetLocalScale(c.parentScale);
        engine::Object& spinner = engine.CreateChild(parent, "spinner");
        spinner.transform.SetLocalPosition({1, 0, 0});
        spinner.transform.SetLocalScale(c.ownScale);
        spinner.transform.SetLocalEulerAngles(c.ownEuler);
        auto* spin = spinner.AddComponent<RotateOverTime>();
        spin->axis = c.axis;
        spin->rotationSpeed = c.speed;
        const glm::quat startRotation = spinner.transform.rotation();
        // The spinner stands one unit to the side of its parent, so turning about the parent's
        // origin would move it and be caught.
        const glm::vec3 startPosition = spinner.transform.position();

        Step(c.frames);
        // The extra turn is multiplied on the left because its axis is given in world space; on
        // the right it would be taken in the object's own space.
        const glm::quat expected =
            glm::angleAxis(glm::radians(c.degrees), glm::normalize(c.worldAxis)) * startRotation;
        EXPECT_TRUE(RotationNear(spinner.transform.rotation(), expected));
        EXPECT_TRUE(VecNear(spinner.transform.position(), startPosition)) << "turns in place";
        engine.Destroy(&parent);
    }
}

TEST_F(MotionComponentsTest, RotateOverTimeDefaultTurnsADegreeASecondAboutUp) {
    engine::Object& spinner = engine.CreateObject("spinner");
    spinner.AddComponent<RotateOverTime>();
    // Ninety frames are 1.5 seconds, so 1.5 degrees.
    Step(90);
    EXPECT_TRUE(RotationNear(spinner.transform.rotation(),
                             glm::angleAxis(glm::radians(1.5f), glm::vec3(0, 1, 0))));
}

// ---- Pause ----

TEST_F(MotionComponentsTest, GameTimeMotionStandsStillWhilePausedUnderATurnedScaledParent) {
    const struct {
        const char* name;
        // Adds and sets up the component under test, so that one loop can run each of them through
        // the same pause.
        std::function<void(engine::Object&)> add;
    } cases[] = {
        {"MoveTowardsOverTime",
         [](engine::Object& o) {
             // Far enough away that the ten frames before the pause, less than one unit of travel,
             // cannot reach it. Standing still must come from the pause and not from arrival.
             o.AddComponent<MoveTowardsOverTime>()->targetPos = {40, 9, -7};
         }},
        {"MoveOverTime world",
         [](engine::Object& o) {
             o.AddComponent<MoveOverTime>()->movementVector = {1, 2, 3};
         }},
        {"MoveOverTime local",
         [](engine::Object& o) {
             auto* drift = o.AddComponent<MoveOverTime>();
             drift->movementVector = {1, 2, 3};
             drift->local = true;
         }},
        {"RotateOverTime",
         [](engine::Object& o) {
             auto* spin = o.AddComponent<RotateOverTime>();
             spin->axis = {1, 2, 0.5f};
             spin->rotationSpeed = 45;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The time scale is static and the previous case left it at 0; without this the next mover
        // would never get going.
        engine::Time::SetTimeScale(1);
        engine::Object& parent = engine.CreateObject("parent");
        parent.transform.SetLocalPosition({3, -4, 5});
        parent.transform.SetLocalEulerAngles({20, 40, 30});
        parent.transform.SetLocalScale({2, 3, 0.5f});
        engine::Object& mover = engine.CreateChild(parent, "mover");
        mover.transform.SetLocalPosition({1.1f, 2.3f, -0.7f});
        mover.transform.SetLocalEulerAngles({5, 15, 25});
        c.add(mover);
        // Moves first, so the pause catches the object at an uneven placement where rounding would
        // show, and not at its tidy starting values.
        Step(10);
        const glm::vec3 position = mover.transform.localPosition();
        const glm::quat rotation = mover.transform.localRotation();
        engine::Time::SetTimeScale(0);
        int framesMoved = 0;
        for (int frame = 0; frame < 60; ++frame) {
            Step();
            // Compared exactly and in local space. A component that wrote its unchanged world
            // placement back through the turned, scaled parent could alter the last bits each
            // frame. Each frame that differs adds one, so the failure tells how many did.
            framesMoved += mover.transform.localPosition() != position ||
                           mover.transform.localRotation() != rotation;
        }
        EXPECT_EQ(framesMoved, 0) << "not even by rounding";
        engine.Destroy(&parent);
    }
}

}  // namespace
