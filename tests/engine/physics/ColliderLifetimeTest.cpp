/*
 * Checks that physics queries follow the state of the object tree. A collider should be found only
 * while it is enabled, its object and parents are active, and it is neither a template nor
 * destroyed. The tests change something and query again, mostly without stepping a frame in
 * between, so the query itself has to pick up the change. FirstHit tells which object a ray meets,
 * while the world's collider and shape update counts show the bookkeeping behind the answer.
 */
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

const glm::vec3 kOrigin{0, 0, 0};
const glm::vec3 kForward{0, 0, 1};

class ColliderLifetimeTest : public physicstest::PhysicsTest {};

TEST_F(ColliderLifetimeTest, DisabledCollidersAndInactiveObjectsAreNeverHit) {
    BoxCollider& box = AddBox({0, 0, 5}, glm::vec3(2), 0, "box");
    AddBox({0, 0, 10}, glm::vec3(2), 0, "behind");

    box.SetEnabled(false);
    EXPECT_EQ(FirstHit(kOrigin, kForward), "behind");
    box.SetEnabled(true);
    EXPECT_EQ(FirstHit(kOrigin, kForward), "box");

    box.object().SetActive(false);
    EXPECT_EQ(FirstHit(kOrigin, kForward), "behind");
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, 0.5f).empty());
    box.object().SetActive(true);
    EXPECT_EQ(FirstHit(kOrigin, kForward), "box");
    // Both boxes are back in place, and a count of 2 shows that taking the box out and putting it
    // back twice left no duplicate.
    EXPECT_EQ(world().ColliderCount(), 2u);
}

TEST_F(ColliderLifetimeTest, AnInactiveParentHidesItsChildrensColliders) {
    Object& parent = engine.CreateObject("parent");
    // The parent is inactive before the child exists, so the sphere is added while hidden and has
    // to join the world when the parent is activated.
    parent.SetActive(false);
    Object& child = engine.CreateChild(parent, "child");
    child.transform.SetLocalPosition({0, 0, 5});
    child.AddComponent<SphereCollider>()->SetRadius(1);
    EXPECT_EQ(FirstHit(kOrigin, kForward), "");
    parent.SetActive(true);
    EXPECT_EQ(FirstHit(kOrigin, kForward), "child");
}

TEST_F(ColliderLifetimeTest, TemplatesNeverTakePart) {
    engine.RegisterTemplate("Prefabs/Crate", [](Object& root) {
        root.transform.SetLocalPosition({0, 0, 5});
        root.AddComponent<BoxCollider>()->SetSize(glm::vec3(2));
    });
    Object* crate = engine.LoadTemplate("Prefabs/Crate");
    EXPECT_EQ(FirstHit(kOrigin, kForward), "");
    // Only the copy can be hit. The template lies at the same place but stays out of the world, as
    // the empty result before this showed.
    engine.Instantiate(*crate);
    EXPECT_EQ(FirstHit(kOrigin, kForward), "Crate");
}

TEST_F(ColliderLifetimeTest, InstantiatedCopiesHaveCollidersOfTheirOwn) {
    BoxCollider& original = AddBox({0, 0, 5}, glm::vec3(2), 0, "original");
    Object& copy = engine.Instantiate(original.object());
    copy.name = "copy";
    // The boxes are 2 wide, so the copy spans x from 2 to 4 and the original from -1 to 1. Each
    // ray can therefore meet just one of them.
    copy.transform.SetLocalPosition({3, 0, 5});
    EXPECT_EQ(world().ColliderCount(), 2u);
    EXPECT_EQ(FirstHit({3, 0, 0}, kForward), "copy");
    EXPECT_EQ(FirstHit(kOrigin, kForward), "original");

    original.SetEnabled(false);
    EXPECT_EQ(FirstHit({3, 0, 0}, kForward), "copy");
    RaycastHit hit;
    EXPECT_TRUE(copy.GetComponent<BoxCollider>()->Raycast(engine::Ray({3, 0, 0}, kForward), hit));
}

TEST_F(ColliderLifetimeTest, MovedResizedAndReparentedCollidersAreFoundWhereTheyAreNow) {
    BoxCollider& box = AddBox({0, 0, 5}, glm::vec3(2), 0, "box");
    EXPECT_EQ(FirstHit(kOrigin, kForward), "box");

    box.object().transform.SetLocalPosition({10, 0, 5});  // moved within the frame
    EXPECT_EQ(FirstHit(kOrigin, kForward), "");
    EXPECT_EQ(FirstHit({10, 0, 0}, kForward), "box");

    // A width of 30 around x = 10 spans -5 to 25, so the ray from the origin meets the box again.
    box.SetSize({30, 2, 2});
    EXPECT_EQ(FirstHit(kOrigin, kForward), "box");

    Object& carrier = engine.CreateObject("carrier");
    carrier.transform.SetLocalPosition({0, 50, 0});
    // With false the local position (10, 0, 5) is kept, which puts the box at (10, 50, 5) in the
    // world.
    box.object().SetParent(&carrier, false);
    EXPECT_EQ(FirstHit({10, 50, 0}, kForward), "box");
    // The box's own transform isn't touched here; its collider has to follow a move of the parent.
    carrier.transform.SetLocalPosition({0, -50, 0});
    EXPECT_EQ(FirstHit({10, -50, 0}, kForward), "box");
    EXPECT_EQ(FirstHit({10, 50, 0}, kForward), "");
}

TEST_F(ColliderLifetimeTest, OnlyCollidersThatMovedAreUpdatedAndEachOnlyOnce) {
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 5; ++i) {
        boxes.push_back(&AddBox({i * 3.0f, 0, 5}, glm::vec3(2)));
    }
    RaycastHit hit;
    // This query works off the updates owed from creating the boxes, so the count taken next
    // covers later changes alone.
    Physics::Raycast(kOrigin, kForward, hit);
    const auto before = world().ShapeUpdateCount();

    for (int i = 0; i < 3; ++i) {
        engine::Transform& t = boxes[static_cast<std::size_t>(i)]->object().transform;
        t.SetLocalPosition(t.localPosition() + glm::vec3(0, 1, 0));
    }
    // The fourth box is left alone and the fifth is given the rotation it already has, so just the
    // three moved ones may count.
    boxes[4]->object().transform.SetLocalEulerAngles({0, 0, 0});  // set to what it was
    Physics::Raycast(kOrigin, kForward, hit);
    EXPECT_EQ(world().ShapeUpdateCount() - before, 3u);
    Physics::Raycast(kOrigin, kForward, hit);
    Physics::OverlapSphere(kOrigin, 1.0f);
    EXPECT_EQ(world().ShapeUpdateCount() - before, 3u);
}

TEST_F(ColliderLifetimeTest, ADestroyedObjectsColliderIsGoneAndOldHitsReadEmpty) {
    AddBox({0, 0, 5}, glm::vec3(2), 0, "doomed");
    BoxCollider& middle = AddBox({0, 0, 10}, glm::vec3(2), 0, "middle");
    SphereCollider& last = AddSphere({0, 0, 15}, 1, 0, "last");

    RaycastHit kept;
    ASSERT_TRUE(Physics::Raycast(kOrigin, kForward, kept));
    ASSERT_EQ(kept.object->name, "doomed");

    // The hit's references are weak in effect: they lead to the object here, and read empty as
    // soon as the request is made.
    engine.Destroy(&kept.collider->object());
    // Absent from the request on, though its body leaves the world at the end of the frame.
    EXPECT_FALSE(kept.collider);
    EXPECT_FALSE(kept.object);
    EXPECT_EQ(FirstHit(kOrigin, kForward), "middle");
    // The doomed body is still counted until Step ends the frame, although queries already skip
    // it.
    EXPECT_EQ(world().ColliderCount(), 3u);
    Step();
    EXPECT_EQ(FirstHit(kOrigin, kForward), "middle");
    EXPECT_EQ(world().ColliderCount(), 2u);

    // The survivors still answer for themselves after the world closed the gap.
    RaycastHit hit;
    EXPECT_TRUE(last.Raycast(engine::Ray(kOrigin, kForward), hit));
    EXPECT_NEAR(hit.distance, 14, physicstest::kRayTolerance);
    // This passes the collider itself, where the earlier call passed its object. Either way it is
    // out of the count after the step.
    engine.Destroy(&middle);
    Step();
    EXPECT_EQ(FirstHit(kOrigin, kForward), "last");
    EXPECT_TRUE(last.Raycast(engine::Ray(kOrigin, kForward), hit));
    EXPECT_EQ(world().ColliderCount(), 1u);
}

TEST_F(ColliderLifetimeTest, CollidersMadeInASceneBuildTakePartOnceItIsLoaded) {
    engine.RegisterScene("Room", [](engine::Engine& e) {
        Object& wall = e.CreateObject("wall");
        wall.transform.SetLocalPosition({0, 0, 5});
        wall.AddComponent<BoxCollider>()->SetSize({10, 10, 1});
    });
    engine.LoadScene("Room");
    Step();
    EXPECT_EQ(FirstHit(kOrigin, kForward), "wall");
    // Loading the scene again must replace the first wall. If that one stayed, the count below
    // would be 2.
    engine.LoadScene("Room");
    Step();
    EXPECT_EQ(world().ColliderCount(), 1u);
    EXPECT_EQ(FirstHit(kOrigin, kForward), "wall");
}

}  // namespace
