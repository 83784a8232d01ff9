/*
 * Checks two components that depend on the main camera: one fires an event when its object is
 * first found in or out of view, the other holds its object at a fixed distance on the camera's
 * side of its parent. Tests place objects, turn the camera, run frames with Step and read counters
 * or positions. The cameras sit at the origin with aspect 1, so the constant edge bounds the view
 * at depth 10 both sideways and up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/common/MoveToClosestPointToCamera.h"
#include "game/common/OnVisibleToCamera.h"
#include "support/EngineFixture.h"
#include "support/PlacementExpect.h"

namespace {

using placement::VecNear;

// Half the view's width (and height) at depth 10 for 60 degrees and aspect 1.
const float edge = static_cast<float>(10 * std::tan(3.14159265358979 / 6));

class CameraComponentsTest : public testsupport::EngineTest {
protected:
    // The camera stays at the origin, so euler alone decides what it sees. Aspect is forced to 1
    // to make the sideways limit equal the upward one; otherwise edge would hold only vertically.
    engine::Camera& MakeCamera(glm::vec3 euler = {}, bool isMain = true) {
        engine::Object& o = engine.CreateObject("camera");
        o.transform.SetLocalEulerAngles(euler);
        auto* camera = o.AddComponent<engine::Camera>();
        camera->isMainCamera = isMain;
        camera->SetAspect(1);
        return *camera;
    }

    // Every watched object adds to the same two counters, so a test that reads them should watch a
    // single object.
    OnVisibleToCamera& Watch(glm::vec3 position) {
        engine::Object& o = engine.CreateObject("watched");
        o.transform.SetLocalPosition(position);
        auto* watcher = o.AddComponent<OnVisibleToCamera>();
        watcher->onVisible.AddListener([this] { ++visibleCalls; });
        watcher->onNotVisible.AddListener([this] { ++notVisibleCalls; });
        return *watcher;
    }

    int visibleCalls = 0;
    int notVisibleCalls = 0;
};

// ---- OnVisibleToCamera ----

TEST_F(CameraComponentsTest, HiddenAtFirstFiresNotVisibleThenVisibleOnceEach) {
    MakeCamera();
    OnVisibleToCamera& watcher = Watch({0, 2 * edge, 10});  // above the view
    Step();
    EXPECT_FALSE(watcher.visible());
    EXPECT_EQ(notVisibleCalls, 1) << "on the first frame";
    EXPECT_EQ(visibleCalls, 0);
    Step(5);
    EXPECT_EQ(notVisibleCalls, 1);

    watcher.object().transform.SetLocalPosition({0, 0, 10});
    EXPECT_TRUE(watcher.visible()) << "read at once, not per frame";
    EXPECT_EQ(visibleCalls, 0);
    Step();
    EXPECT_EQ(visibleCalls, 1);

    // Leaves the view and comes back, with three frames at each stop, so a second firing of either
    // event would show in the counters.
    for (const glm::vec3 p : {glm::vec3(0, 2 * edge, 10), glm::vec3(0, 0, 10)}) {
        watcher.object().transform.SetLocalPosition(p);
        Step(3);
    }
    EXPECT_EQ(visibleCalls, 1) << "neither fires again";
    EXPECT_EQ(notVisibleCalls, 1);
}

TEST_F(CameraComponentsTest, VisibleAtFirstFiresVisibleThenNotVisibleOnceEach) {
    MakeCamera();
    OnVisibleToCamera& watcher = Watch({0, 0, 10});
    int lateListenerCalls = 0;
    Step();
    EXPECT_EQ(visibleCalls, 1);
    EXPECT_EQ(notVisibleCalls, 0);
    watcher.onVisible.AddListener([&] { ++lateListenerCalls; });

    // Three edges to the right is about 17.3 units, far outside the limit of 5.77.
    watcher.object().transform.SetLocalPosition({3 * edge, 0, 10});
    Step();
    EXPECT_EQ(notVisibleCalls, 1);
    watcher.object().transform.SetLocalPosition({0, 0, 10});
    Step(3);
    EXPECT_EQ(visibleCalls, 1);
    EXPECT_EQ(lateListenerCalls, 0) << "spent: a listener added afterwards is never called";
}

TEST_F(CameraComponentsTest, EitherEndAlongTheCameraRightCounts) {
    // Turned right, the camera looks along +x and its right axis is world -z: the ends must be
    // taken along that axis, not along world x.
    MakeCamera({0, 90, 0});
    // An object counts as visible when its centre or either end, extents away along the right
    // axis, is in view. With extents 0.5, edge + 0.3 leaves the near end at edge - 0.2, inside,
    // but edge + 0.6 leaves it at edge + 0.1, outside. Extents of 1 bring edge + 0.9 back to edge
    // - 0.1.
    const struct {
        const char* name;
        float toTheRight;  // along the camera's right axis, at depth 10
        float up;
        float extents;
        bool visible;
    } cases[] = {
        {"centre in view", 0, 0, 0.5f, true},
        {"past the right edge, its left end in", edge + 0.3f, 0, 0.5f, true},
        {"past the left edge, its right end in", -edge - 0.3f, 0, 0.5f, true},
        {"too far past the right edge", edge + 0.6f, 0, 0.5f, false},
        {"no extents: only the centre", edge + 0.3f, 0, 0, false},
        {"wider extents reach further", edge + 0.9f, 0, 1, true},
        {"ends are sideways, not up", 0, edge + 0.3f, 0.5f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Depth runs along world x here and right is -z, hence the minus sign.
        OnVisibleToCamera& watcher = Watch({10, c.up, -c.toTheRight});
        watcher.extents = c.extents;
        EXPECT_EQ(watcher.visible(), c.visible);
        engine.Destroy(&watcher.object());
        Step();
    }
}

TEST_F(CameraComponentsTest, OnVisibleWaitsQuietlyForAMainCamera) {
    MakeCamera({}, false);  // not the main one
    OnVisibleToCamera& watcher = Watch({0, 0, 10});
    // visible() being false is not enough to fire onNotVisible: ten frames pass and neither
    // counter moves.
    Step(10);
    EXPECT_FALSE(watcher.visible());
    EXPECT_EQ(visibleCalls + notVisibleCalls, 0) << "no main camera: nothing fires";

    MakeCamera();
    Step();
    EXPECT_EQ(visibleCalls, 1) << "a main camera arrives: it works from then on";
    EXPECT_EQ(notVisibleCalls, 0);
}

// ---- MoveToClosestPointToCamera ----

class MoveToClosestPointTest : public CameraComponentsTest {
protected:
    // A turned, scaled parent; the child sits 5 units out horizontally (3, 4) and 1.5 up.
    void SetUp() override {
        // The scale of 2 would turn the child's local distance of 5 into 10 world units, so a
        // result scaled by the parent cannot pass for the right one.
        parent = &engine.CreateObject("table");
        parent->transform.SetLocalPosition({5, 0.8f, 5});
        parent->transform.SetLocalEulerAngles({0, 30, 0});
        parent->transform.SetLocalScale(glm::vec3(2));
        child = &engine.CreateChild(*parent, "label");
        child->transform.SetLocalPosition({3, 1.5f, 4});
        child->AddComponent<MoveToClosestPointToCamera>();
    }

    engine::Object* parent = nullptr;
    engine::Object* child = nullptr;
};

TEST_F(MoveToClosestPointTest, KeepsItsHorizontalDistanceOnTheCameraSideAsTheCameraTurns) {
    engine::Camera& camera = MakeCamera();
    const engine::Transform& view = camera.object().transform;
    for (const float yaw : {0.0f, 45.0f, 90.0f, 180.0f, 250.0f}) {
        SCOPED_TRACE("yaw " + std::to_string(yaw));
        camera.object().transform.SetLocalEulerAngles({0, yaw, 0});
        Step();
        const glm::vec3 offset = child->transform.position() - parent->transform.position();
        EXPECT_NEAR(glm::length(glm::vec2(offset.x, offset.z)), 5.0f, 1e-4f)
            << "world units, from the local position, not scaled by the parent";
        // A horizontal length of 5 and a dot product of -5 with the unit forward vector leave one
        // possible offset, -5 * forward. At yaw 90 forward is (1, 0, 0), so the offset is (-5, 0,
        // 0).
        EXPECT_NEAR(glm::dot(offset, view.forward()), -5.0f, 1e-4f) << "towards the camera";
        EXPECT_NEAR(offset.y, 0.0f, 1e-4f) << "a level camera keeps it level with the parent";
    }
}

TEST_F(MoveToClosestPointTest, APitchedCameraMovesItAlongTheWholeForwardAxis) {
    MakeCamera({30, 0, 0});  // looking down: forward (0, -0.5, 0.866)
    // All 5 units go along the tilted axis: 2.5 up and 4.33 back. The child rises above its parent
    // and its horizontal distance drops below 5.
    Step();
    EXPECT_TRUE(
        VecNear(child->transform.position(),
                parent->transform.position() + glm::vec3(0, 2.5f, -5 * std::sqrt(3.0f) / 2)));
}

TEST_F(MoveToClosestPointTest, FollowsTheParentWithTheDistanceTakenOnce) {
    MakeCamera({0, 180, 0});  // looking along -z
    Step();
    // After the first frame the child's 5 world units are only 2.5 in the local units of a parent
    // scaled by 2. Reading the distance again would shrink it; taken once, it stays 5 and z ends
    // at 2 + 5 = 7.
    parent->transform.SetLocalPosition({-3, 0, 2});
    parent->transform.SetLocalScale(glm::vec3(0.5f));
    Step();
    EXPECT_TRUE(VecNear(child->transform.position(), {-3, 0, 7}));
}

TEST_F(MoveToClosestPointTest, StaysPutWithoutAMainCamera) {
    const glm::vec3 authored = child->transform.position();
    Step(5);
    EXPECT_TRUE(VecNear(child->transform.position(), authored, 1e-6f));

    MakeCamera({0, 90, 0});
    Step();
    EXPECT_TRUE(
        VecNear(child->transform.position(), parent->transform.position() - glm::vec3(5, 0, 0)))
        << "the distance is the one from before the camera came";
}

TEST_F(CameraComponentsTest, MoveToClosestPointOnARootCirclesTheWorldOrigin) {
    engine::Object& root = engine.CreateObject("root");
    // Without a parent the world origin takes its place. The height of 7 is left out of the
    // distance, which is 5 from z alone, and -5 * (-1, 0, 0) gives (5, 0, 0).
    root.transform.SetLocalPosition({0, 7, -5});
    root.AddComponent<MoveToClosestPointToCamera>();
    MakeCamera({0, -90, 0});  // looking along -x
    Step();
    EXPECT_TRUE(VecNear(root.transform.position(), {5, 0, 0}));
}

}  // namespace
