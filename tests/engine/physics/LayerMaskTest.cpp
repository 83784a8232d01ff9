/*
 * Checks that a layer mask limits rays, sphere sweeps and overlaps alike. SetUp lines up four
 * colliders on different layers along one ray, so leaving a layer out of the mask lets the ray
 * travel on to the next collider. The name of the hit then shows which layers took part.
 */
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"

using engine::Physics;
using engine::RaycastHit;

namespace {

// The game's world controls, places for plates and customers.
constexpr int kGuiLayer = 8;
constexpr int kFoodPointLayer = 9;
constexpr int kCustomerLayer = 10;
// Bit n of a mask stands for layer n, so layers 8 and 10 give 256 + 1024 = 1280.
constexpr int kClickable = (1 << kGuiLayer) | (1 << kCustomerLayer);
constexpr int kFoodReceivers = (1 << kFoodPointLayer) | (1 << kCustomerLayer);

// Along +z: a food point, then a world control, then a customer, each 5 units further.
class PhysicsLayerMaskTest : public physicstest::PhysicsTest {
protected:
    void SetUp() override {
        AddBox({0, 0, 5}, glm::vec3(2), kFoodPointLayer, "food point");
        AddBox({0, 0, 10}, glm::vec3(2), kGuiLayer, "control");
        AddSphere({0, 0, 15}, 1, kCustomerLayer, "customer");
        AddBox({0, 0, 20}, glm::vec3(2), 0, "wall");
    }
};

TEST_F(PhysicsLayerMaskTest, EachMaskSeesOnlyItsLayers) {
    // The last two masks select nothing: no collider is on layer 31, whose bit makes the int
    // negative, and 0 has no bits set.
    const struct {
        int mask;
        const char* first;
    } cases[] = {
        {Physics::AllLayers, "food point"},
        {kClickable, "control"},
        {kFoodReceivers, "food point"},
        {1 << kCustomerLayer, "customer"},
        {1 << 0, "wall"},
        {1 << 31, ""},
        {0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(FirstHit({0, 0, 0}, {0, 0, 1}, c.mask), c.first);
    }
}

TEST_F(PhysicsLayerMaskTest, PointerRaysPassThroughFoodPoints) {
    const auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, Physics::Infinity, kClickable);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object->name, "control");
    EXPECT_EQ(hits[1].object->name, "customer");
}

TEST_F(PhysicsLayerMaskTest, MaskZeroHitsNothingInAnyQuery) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::Infinity, 0));
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, Physics::Infinity, 0).empty());
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, Physics::Infinity, 0));
    // A radius of 30 around z = 10 reaches all four colliders, so the mask alone empties the
    // result.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 10}, 30.0f, 0).empty());
}

TEST_F(PhysicsLayerMaskTest, ALayerChangeTakesEffectAtTheNextQuery) {
    // The food point at z = 5 now shares a layer with the customer at 15 and is met first, while
    // its old layer is left empty.
    engine.FindObject("food point")->SetLayer(kCustomerLayer);
    EXPECT_EQ(FirstHit({0, 0, 0}, {0, 0, 1}, 1 << kCustomerLayer), "food point");
    EXPECT_EQ(FirstHit({0, 0, 0}, {0, 0, 1}, 1 << kFoodPointLayer), "");
}

TEST_F(PhysicsLayerMaskTest, OverlapAndSweepHonourTheMask) {
    // The sphere spans z from 10.5 to 14.5, touching the control, which ends at 11, and the
    // customer, which begins at 14. The mask drops the control.
    const auto near = Physics::OverlapSphere({0, 0, 12.5f}, 2.0f, kFoodReceivers);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0]->object().name, "customer");

    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, hit, Physics::Infinity,
                                    1 << kCustomerLayer));
    EXPECT_EQ(hit.object->name, "customer");
}

}  // namespace
