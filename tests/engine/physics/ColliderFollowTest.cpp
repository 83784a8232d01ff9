#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/render/Ray.h"

using engine::BoxCollider;
using engine::Object;
using engine::Physics;
using engine::RaycastHit;
using engine::SphereCollider;

namespace {

const glm::vec3 kForward{0, 0, 1};
constexpr float kApproach = 20.0f;  // how far in front of a collider the checking rays start

// A box of 3 x 1 x 1 one unit along x from its parent "arm", which is two units along x from
// the root "carrier" at (0, 0, 10): the box's centre starts at (3, 0, 10). "dock" is a root
// elsewhere that takes part in re-parenting.
struct Rig {
    explicit Rig(engine::Engine& e)
        : carrier(e.CreateObject("carrier")),
          arm(e.CreateChild(carrier, "arm")),
          holder(e.CreateChild(arm, "box")),
          dock(e.CreateObject("dock")) {
        carrier.transform.SetLocalPosition({0, 0, 10});
        arm.transform.SetLocalPosition({2, 0, 0});
        holder.transform.SetLocalPosition({1, 0, 0});
        dock.transform.SetLocalPosition({0, 20, 10});
        box = holder.AddComponent<BoxCollider>();
        box->SetSize({3, 1, 1});
    }

    Object& carrier;
    Object& arm;
    Object& holder;
    Object& dock;
    BoxCollider* box;
};

struct FollowCase {
    const char* name;
    std::function<void(Rig&)> change;
    glm::vec3 center;  // where the box is afterwards
    float halfDepth;   // its half extent along z afterwards
};

void PrintTo(const FollowCase& c, std::ostream* out) {
    *out << c.name;
}

const glm::vec3 kStart{3, 0, 10};

class ColliderFollowTest : public physicstest::PhysicsTest,
                           public ::testing::WithParamInterface<FollowCase> {};

TEST_P(ColliderFollowTest, TheNextQueryFindsTheColliderWhereItsChangeLeftIt) {
    const FollowCase& c = GetParam();
    Rig rig(engine);
    RaycastHit hit;
    // The world has the box where it started before the change.
    ASSERT_TRUE(Physics::Raycast(kStart - kApproach * kForward, kForward, hit));
    ASSERT_NEAR(hit.distance, kApproach - 0.5f, physicstest::kRayTolerance);

    c.change(rig);

    const glm::vec3 from = c.center - kApproach * kForward;
    ASSERT_TRUE(Physics::Raycast(from, kForward, hit));
    EXPECT_EQ(hit.object->name, "box");
    EXPECT_NEAR(hit.distance, kApproach - c.halfDepth, physicstest::kRayTolerance);
    ASSERT_TRUE(rig.box->Raycast(engine::Ray(from, kForward), hit));
    EXPECT_NEAR(hit.distance, kApproach - c.halfDepth, physicstest::kRayTolerance);
    const auto touching = Physics::OverlapSphere(c.center, 0.01f);
    ASSERT_EQ(touching.size(), 1u);
    EXPECT_EQ(touching[0].Get(), rig.box);
    if (glm::length(c.center - kStart) > 2.0f) {
        EXPECT_EQ(FirstHit(kStart - kApproach * kForward, kForward), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ColliderFollowTest,
    ::testing::Values(FollowCase{"grandparent moves",
                                 [](Rig& r) {
                                     r.carrier.transform.SetLocalPosition({0, 5, 10});
                                 },
                                 {3, 5, 10},
                                 0.5f},
                      // The box's long x axis comes to lie along -z.
                      FollowCase{"parent turns",
                                 [](Rig& r) {
                                     r.arm.transform.SetLocalEulerAngles({0, 90, 0});
                                 },
                                 {2, 0, 9},
                                 1.5f},
                      FollowCase{"parent scales",
                                 [](Rig& r) {
                                     r.arm.transform.SetLocalScale({2, 2, 2});
                                 },
                                 {4, 0, 10},
                                 1.0f},
                      FollowCase{"parent moves, then the box is placed in the world",
                                 [](Rig& r) {
                                     r.arm.transform.SetLocalPosition({0, 7, 0});
                                     r.holder.transform.SetPosition({-6, 1, 4});
                                 },
                                 {-6, 1, 4},
                                 0.5f},
                      FollowCase{"re-parented keeping its place, then the old parent moves",
                                 [](Rig& r) {
                                     r.holder.SetParent(&r.dock, true);
                                     r.carrier.transform.SetLocalPosition({0, -30, 10});
                                 },
                                 kStart, 0.5f},
                      FollowCase{"re-parented keeping its local placement",
                                 [](Rig& r) { r.holder.SetParent(&r.dock, false); },
                                 {1, 20, 10},
                                 0.5f},
                      FollowCase{"re-parented, then the new parent moves",
                                 [](Rig& r) {
                                     r.holder.SetParent(&r.dock, false);
                                     (void)Physics::OverlapSphere({0, 0, 0}, 1.0f);
                                     r.dock.transform.SetLocalPosition({0, -20, 10});
                                 },
                                 {1, -20, 10},
                                 0.5f},
                      FollowCase{"its parent is re-parented",
                                 [](Rig& r) { r.arm.SetParent(&r.dock, false); },
                                 {3, 20, 10},
                                 0.5f},
                      FollowCase{"resized",
                                 [](Rig& r) {
                                     r.box->SetSize({3, 1, 4});
                                 },
                                 kStart, 2.0f},
                      FollowCase{"centre moved",
                                 [](Rig& r) {
                                     r.box->SetCenter({0, 3, 0});
                                 },
                                 {3, 3, 10},
                                 0.5f},
                      FollowCase{"resized while disabled",
                                 [](Rig& r) {
                                     r.box->SetEnabled(false);
                                     r.box->SetSize({3, 1, 6});
                                     r.box->SetEnabled(true);
                                 },
                                 kStart, 3.0f}));

// A floor of colliders that stay put and one that moves every frame: each frame's queries see
// the mover where that frame put it, and only the mover is updated.
TEST_F(ColliderFollowTest, ManyStillCollidersAndOneMovingEachFrame) {
    constexpr int kStill = 100;
    for (int i = 0; i < kStill; ++i) {
        AddBox({static_cast<float>(i) * 2.0f, 0, 10}, glm::vec3(1), 0, "still" + std::to_string(i));
    }
    SphereCollider& mover = AddSphere({0, 5, 5}, 0.5f, 0, "mover");
    RaycastHit hit;
    Physics::Raycast({0, 0, 0}, kForward, hit);
    const std::uint64_t updatesBefore = world().ShapeUpdateCount();

    for (int frame = 1; frame <= 30; ++frame) {
        SCOPED_TRACE(frame);
        const glm::vec3 place{static_cast<float>(frame) * 6.0f + 1.0f, 0, 5};
        mover.object().transform.SetLocalPosition(place);
        ASSERT_TRUE(Physics::Raycast(place - kApproach * kForward, kForward, hit));
        EXPECT_EQ(hit.object->name, "mover");
        EXPECT_NEAR(hit.distance, kApproach - 0.5f, physicstest::kRayTolerance);
        const int still = (frame * 7) % kStill;
        EXPECT_EQ(FirstHit({static_cast<float>(still) * 2.0f, 0, 0}, kForward),
                  "still" + std::to_string(still));
        EXPECT_EQ(world().ShapeUpdateCount() - updatesBefore, static_cast<std::uint64_t>(frame));
        Step();
    }
}

// Moves an object in its Update and casts a ray straight after, within the same frame.
class MoveThenCast : public engine::Component {
public:
    engine::Ref<Object> moved;
    glm::vec3 to{0.0f};
    glm::vec3 rayFrom{0.0f};
    std::string seen = "<not run>";

    void Update() override {
        moved->transform.SetLocalPosition(to);
        RaycastHit hit;
        seen = Physics::Raycast(rayFrom, kForward, hit) && hit.object ? hit.object->name : "";
    }
};

TEST_F(ColliderFollowTest, AQueryInTheFrameOfAMoveSeesTheMove) {
    Rig rig(engine);
    Step();
    ASSERT_EQ(FirstHit(kStart - kApproach * kForward, kForward), "box");
    auto* probe = engine.CreateObject("probe").AddComponent<MoveThenCast>();
    probe->moved = rig.carrier.ref();
    probe->to = {0, 8, 10};
    probe->rayFrom = glm::vec3(3, 8, 10) - kApproach * kForward;
    Step();
    EXPECT_EQ(probe->seen, "box");
}

}  // namespace
