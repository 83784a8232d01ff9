/*
 * Checks how transforms combine through parents and how the object tree answers to reparenting,
 * sibling moves, deactivation and searches. The TransformEuler tests use the static angle
 * conversions without an engine; the others build small trees in the fixture's engine. None of
 * them steps a frame, so each result must hold as soon as the call returns. Positions and
 * directions are compared within a tolerance, while object identity and order are compared
 * exactly.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/util/Log.h"
#include "support/EngineFixture.h"

using engine::Object;
using engine::Transform;

namespace {

// The tolerance is absolute and applies to each component, so it suits values of modest size like
// those used here. A failure is reported at these lines, which is why the looped test adds a
// trace.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class HierarchyTest : public testsupport::EngineTest {};

TEST(TransformEuler, RoundTripsThroughQuaternions) {
    // Expected angles come back within 0 to 360, so 350 must not return as -10. The x values stay
    // within 90 degrees of level, because past that a rotation has another spelling: (100, 0, 0)
    // is the same as (80, 180, 180), and the angles could not be compared directly.
    const glm::vec3 cases[] = {{0, 0, 0},   {10, 20, 30}, {0, 90, 0},     {45, 0, 0},
                               {0, 0, 270}, {350, 10, 5}, {80, 200, 300}, {30, 359, 1}};
    for (const glm::vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        ExpectNear(Transform::ToEuler(Transform::FromEuler(e)), e, 1e-2f);
    }
}

// The last check tells the order of z and y apart: with y first, the x axis would go to -z and the
// z turn would leave it there, giving (0, 0, -1) instead of (0, 1, 0).
TEST(TransformEuler, AppliesZThenXThenY) {
    // +90 about y turns forward (+z) into right (+x); +90 about x turns forward down (-y).
    ExpectNear(Transform::FromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(Transform::FromEuler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
    // z first: the x axis goes to +y, then y = 90 leaves +y alone.
    ExpectNear(Transform::FromEuler({0, 90, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
}

// At x = 90 the y and z turns share one line, so only their difference counts: (90, 30, 0) and
// (90, 40, 10) are the same rotation. The test therefore compares where two axes end up, which
// settles a rotation, and not the angles.
TEST(TransformEuler, StraightDownStillRoundTripsTheRotation) {
    const glm::quat q = Transform::FromEuler({90, 30, 0});
    const glm::quat back = Transform::FromEuler(Transform::ToEuler(q));
    ExpectNear(back * glm::vec3(1, 0, 0), q * glm::vec3(1, 0, 0));
    ExpectNear(back * glm::vec3(0, 0, 1), q * glm::vec3(0, 0, 1));
}

TEST_F(HierarchyTest, WorldPlacementComposesThroughParents) {
    Object& parent = engine.CreateObject("parent");
    parent.transform.SetLocalPosition({10, 0, 0});
    parent.transform.SetLocalEulerAngles({0, 90, 0});
    parent.transform.SetLocalScale({2, 2, 2});
    Object& child = engine.CreateChild(parent, "child");
    child.transform.SetLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0), then shifted by (10, 0, 0).
    ExpectNear(child.transform.position(), {12, 0, 0});
    ExpectNear(child.transform.forward(), {1, 0, 0});
    ExpectNear(child.transform.lossyScale(), {2, 2, 2});
    ExpectNear(parent.transform.InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // A direction is rotated but not scaled, a vector is both, and neither is shifted by the
    // parent's position.
    ExpectNear(parent.transform.TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent.transform.TransformVector({0, 0, 1}), {2, 0, 0});
    child.transform.SetPosition({10, 4, 0});
    // Going back, (10, 4, 0) less the parent's position is (0, 4, 0); the turn about y leaves it
    // alone and the scale halves it.
    ExpectNear(child.transform.localPosition(), {0, 2, 0});
}

TEST_F(HierarchyTest, ReparentingKeepsWorldPlacementUnlessAsked) {
    Object& a = engine.CreateObject("a");
    a.transform.SetLocalPosition({5, 0, 0});
    a.transform.SetLocalScale({2, 1, 1});
    Object& b = engine.CreateObject("b");
    b.transform.SetLocalPosition({1, 1, 1});
    b.transform.SetEulerAngles({0, 45, 0});
    const glm::vec3 forward = b.transform.forward();
    b.SetParent(&a);
    ExpectNear(b.transform.position(), {1, 1, 1});
    ExpectNear(b.transform.forward(), forward);
    ExpectNear(b.transform.lossyScale(), {1, 1, 1});
    // The parent's scale is divided out axis by axis, 1 / 2 on x, even though b is turned by 45
    // degrees.
    ExpectNear(b.transform.localScale(), {0.5f, 1, 1});
    b.SetParent(nullptr);
    ExpectNear(b.transform.position(), {1, 1, 1});
    // With false the local values stay and the world placement changes. Unparenting had made b's
    // local position (1, 1, 1), so x becomes 5 + 2 * 1 = 7.
    b.SetParent(&a, false);
    ExpectNear(b.transform.position(), {5 + 2 * 1, 1, 1});
}

// Covers a parent below the object, the object itself, and a template. A refused move leaves the
// old parent in place and logs one entry, hence three; registering and loading the template must
// log nothing.
TEST_F(HierarchyTest, ReparentingRefusesCyclesAndTemplates) {
    Object& a = engine.CreateObject("a");
    Object& b = engine.CreateChild(a, "b");
    engine::LogCapture log;
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    a.SetParent(&a);
    EXPECT_EQ(a.parent(), nullptr);
    engine.RegisterTemplate("T", [](Object&) {});
    Object* t = engine.LoadTemplate("T");
    b.SetParent(t);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(log.Entries().size(), 3u);
}

// The order goes from x, y, z to z, x, y, then to z, y, x. Index 99 is past the end and is cut to
// the last place, giving z, x, y.
TEST_F(HierarchyTest, SiblingIndexOrdersChildren) {
    Object& p = engine.CreateObject("p");
    Object& x = engine.CreateChild(p, "x");
    Object& y = engine.CreateChild(p, "y");
    Object& z = engine.CreateChild(p, "z");
    z.SetAsFirstSibling();
    EXPECT_EQ(p.GetChild(0), &z);
    EXPECT_EQ(x.GetSiblingIndex(), 1);
    x.SetAsLastSibling();
    EXPECT_EQ(p.GetChild(2), &x);
    y.SetSiblingIndex(99);
    EXPECT_EQ(y.GetSiblingIndex(), 2);
}

// Moving changes only whether o is active in the hierarchy. Its own flag stays on, so leaving the
// inactive parent brings it back without a SetActive call.
TEST_F(HierarchyTest, ReparentingUnderAnInactiveParentDeactivates) {
    Object& off = engine.CreateObject("off");
    off.SetActive(false);
    Object& o = engine.CreateObject("o");
    o.SetParent(&off);
    EXPECT_FALSE(o.activeInHierarchy());
    o.SetParent(nullptr);
    EXPECT_TRUE(o.activeInHierarchy());
}

TEST_F(HierarchyTest, ComponentQueriesWalkDepthFirstAndSkipInactive) {
    struct Tag : engine::Component {
        int id = 0;
    };
    Object& root = engine.CreateObject("root");
    Object& first = engine.CreateChild(root, "first");
    Object& deep = engine.CreateChild(first, "deep");
    Object& second = engine.CreateChild(root, "second");
    deep.AddComponent<Tag>()->id = 1;
    second.AddComponent<Tag>()->id = 2;
    // `deep` wins over `second` although it lies a level further down, because the whole branch of
    // `first` is searched before its sibling.
    EXPECT_EQ(root.GetComponentInChildren<Tag>()->id, 1);
    first.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Tag>()->id, 2);
    EXPECT_EQ(root.GetComponentInChildren<Tag>(true)->id, 1);
    EXPECT_EQ(root.GetComponentsInChildren<Tag>().size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<Tag>(true).size(), 2u);
    // The upward search begins at the object itself and still finds the Tag while `deep` is
    // inactive.
    EXPECT_EQ(deep.GetComponentInParent<Tag>()->id, 1);
    EXPECT_EQ(second.GetComponentInParent<Tag>()->id, 2);
    // Neither `first` nor `root` has a Tag, and the one below in `deep` does not count.
    EXPECT_EQ(first.GetComponentInParent<Tag>(), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<Tag>()->id, 2);
}

// The search reaches below the roots, as "Needle" shows, and a mere prefix such as "Pause" does
// not match.
TEST_F(HierarchyTest, FindObjectFindsActiveObjectsByExactName) {
    Object& a = engine.CreateObject("PauseManager");
    engine.CreateChild(engine.CreateObject("holder"), "Needle");
    EXPECT_EQ(engine.FindObject("PauseManager"), &a);
    EXPECT_NE(engine.FindObject("Needle"), nullptr);
    EXPECT_EQ(engine.FindObject("Pause"), nullptr);
    a.SetActive(false);
    EXPECT_EQ(engine.FindObject("PauseManager"), nullptr);
}

// The target is a point, not a direction: from (1, 0, 1), the target (4, 0, 1) lies at (3, 0, 0),
// so forward is +x. Straight up is the special case, as forward is then parallel to the usual up
// axis and a cross product of the two has no length. A NaN would fail the comparison.
TEST_F(HierarchyTest, LookAtPointsForwardAtTheTarget) {
    Object& o = engine.CreateObject("o");
    o.transform.SetLocalPosition({1, 0, 1});
    o.transform.LookAt({1, 0, 5});
    ExpectNear(o.transform.forward(), {0, 0, 1});
    o.transform.LookAt({4, 0, 1});
    ExpectNear(o.transform.forward(), {1, 0, 0});
    ExpectNear(o.transform.up(), {0, 1, 0});
    o.transform.LookAt({1, 9, 1});  // straight up: no NaN
    ExpectNear(o.transform.forward(), {0, 1, 0});
}

}  // namespace
