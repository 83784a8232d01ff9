/*
 * Checks a component that moves its object under newParent as soon as the object wakes, keeping
 * its position, rotation and scale in the world. The fixture leaves the object inactive, so a test
 * can add and configure the component first and then set it off with SetActive.
 */
#include "game/common/SetParentAtStart.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "support/EngineFixture.h"
#include "support/PlacementExpect.h"

namespace {

using placement::RotationNear;
using placement::VecNear;

class SetParentAtStartTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The new parent is moved, turned and scaled, so the item's local values must change for
        // its world placement to hold.
        holder.transform.SetLocalPosition({10, 0, 0});
        holder.transform.SetLocalEulerAngles({0, 90, 0});
        holder.transform.SetLocalScale(glm::vec3(0.5f));
        oldParent.transform.SetLocalPosition({0, 5, 0});
        // Inactive, so the component wakes only when the object is first activated.
        item.SetActive(false);
        // This is a world position: under a parent at (0, 5, 0) the local one becomes (1, -3, 3).
        item.transform.SetPosition({1, 2, 3});
        item.transform.SetEulerAngles({0, 30, 0});
        item.transform.SetLocalScale(glm::vec3(2));
    }

    // Members are initialised in order of declaration, so the old parent has to stand before the
    // item created under it.
    engine::Object& holder = engine.CreateObject("holder");
    engine::Object& oldParent = engine.CreateObject("old parent");
    engine::Object& item = engine.CreateChild(oldParent, "item");
};

TEST_F(SetParentAtStartTest, MovesUnderNewParentWhenCreatedKeepingWorldPlacement) {
    const glm::vec3 worldPosition = item.transform.position();
    const glm::quat worldRotation = item.transform.rotation();
    item.AddComponent<SetParentAtStart>()->newParent = holder.ref();
    item.SetActive(true);  // no frame needed: it happens on creation
    EXPECT_EQ(item.parent(), &holder);
    EXPECT_TRUE(VecNear(item.transform.position(), worldPosition));
    EXPECT_TRUE(RotationNear(item.transform.rotation(), worldRotation));
    EXPECT_TRUE(VecNear(item.transform.lossyScale(), glm::vec3(2)));
    // A world scale of 2 under a parent scaled by 0.5 needs a local scale of 4.
    EXPECT_TRUE(VecNear(item.transform.localScale(), glm::vec3(4)));
}

TEST_F(SetParentAtStartTest, EmptyNewParentLeavesTheObjectAlone) {
    const glm::vec3 localPosition = item.transform.localPosition();
    item.AddComponent<SetParentAtStart>();
    item.SetActive(true);
    Step();
    EXPECT_EQ(item.parent(), &oldParent);
    EXPECT_EQ(item.transform.localPosition(), localPosition);
}

TEST_F(SetParentAtStartTest, DestroyedNewParentLeavesTheObjectAlone) {
    item.AddComponent<SetParentAtStart>()->newParent = holder.ref();
    engine.Destroy(&holder);
    // Lets the destruction finish, so that newParent refers to an object that is gone.
    Step();
    item.SetActive(true);
    EXPECT_EQ(item.parent(), &oldParent);
}

}  // namespace
