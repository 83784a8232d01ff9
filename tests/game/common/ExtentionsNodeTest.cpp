/*
 * Checks the object helpers that set single coordinates, angles, flips and world scale, and those
 * that walk the hierarchy to detach, test ancestry, set layers or find a child by name. The
 * fixture supplies a child under a parent that is moved, turned and unevenly scaled, so that world
 * and local values differ and a helper mixing them up fails. Setter tests record the state first,
 * call the helper, then check both what should change and what should stay. Hierarchy tests build
 * further objects of their own where two are not enough.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/common/Extentions.h"
#include "support/EngineFixture.h"
#include "support/PlacementExpect.h"

namespace {

using engine::Object;
using placement::AnglesNear;
using placement::RotationNear;
using placement::VecNear;

class ExtentionsNodeTest : public testsupport::EngineTest {
protected:
    // A parent that is moved, turned and unevenly scaled, with one child at local (1, 2, 3).
    void SetUp() override {
        parent.transform.SetLocalPosition({5, -2, 1});
        parent.transform.SetLocalEulerAngles({20, 40, 30});
        parent.transform.SetLocalScale({2, 3, 0.5f});
        child.transform.SetLocalPosition({1, 2, 3});
        child.transform.SetLocalEulerAngles({10, 20, 40});
    }

    // Created while the fixture is being constructed, so both exist by the time SetUp places them.
    // The parent must be declared first, because members initialise in declaration order and the
    // child's initialiser uses it.
    Object& parent = engine.CreateObject("parent");
    Object& child = engine.CreateChild(parent, "child");
};

// ---- Position setters ----

struct SetterCase {
    const char* name;
    // Chooses whether the result is read back, and compared, as a world or a local position.
    bool world;
    std::function<void(Object&)> set;
    std::optional<float> x, y, z;  // the coordinates it sets; the others stay
};

TEST_F(ExtentionsNodeTest, PositionSettersChangeOnlyTheirCoordinates) {
    // An empty optional marks a coordinate that must keep its value. The arguments 7 and -8 differ
    // in size and sign, so swapped x and y would show.
    const SetterCase cases[] = {
        {"SetX", true, [](Object& o) { Extentions::SetX(o, 7); }, 7, {}, {}},
        {"SetY", true, [](Object& o) { Extentions::SetY(o, 7); }, {}, 7, {}},
        {"SetZ", true, [](Object& o) { Extentions::SetZ(o, 7); }, {}, {}, 7},
        {"SetXY", true, [](Object& o) { Extentions::SetXY(o, 7, -8); }, 7, -8, {}},
        {"SetXY vector",
         true,
         [](Object& o) { Extentions::SetXY(o, glm::vec2(7, -8)); },
         7,
         -8,
         {}},
        {"SetLocalX", false, [](Object& o) { Extentions::SetLocalX(o, 7); }, 7, {}, {}},
        {"SetLocalY", false, [](Object& o) { Extentions::SetLocalY(o, 7); }, {}, 7, {}},
        {"SetLocalZ", false, [](Object& o) { Extentions::SetLocalZ(o, 7); }, {}, {}, 7},
        {"SetLocalXY", false, [](Object& o) { Extentions::SetLocalXY(o, 7, -8); }, 7, -8, {}},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the same place, since the setter of the previous row has moved the
        // child.
        child.transform.SetLocalPosition({1, 2, 3});
        const auto read = [&] {
            return c.world ? child.transform.position() : child.transform.localPosition();
        };
        // Starts from the current position and overwrites just the coordinates the setter names.
        // Under the turned parent, a change to world x alone alters several local coordinates, so
        // setting one local value would not give this result.
        glm::vec3 expected = read();
        expected.x = c.x.value_or(expected.x);
        expected.y = c.y.value_or(expected.y);
        expected.z = c.z.value_or(expected.z);
        const glm::quat rotation = child.transform.rotation();
        c.set(child);
        EXPECT_TRUE(VecNear(read(), expected));
        EXPECT_TRUE(RotationNear(child.transform.rotation(), rotation));
        EXPECT_EQ(child.parent(), &parent);
    }
}

// ---- Rotation ----

TEST_F(ExtentionsNodeTest, ZRotationSettersKeepTheOtherAngles) {
    // Angles read back between 0 and 360: -90 returns as 270 and 450 as 90.
    const struct {
        bool world;
        float degrees;
        float readBack;
    } cases[] = {{true, 70, 70}, {true, -90, 270}, {false, 70, 70}, {false, 450, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.world ? "world " : "local ") + std::to_string(c.degrees));
        child.transform.SetLocalEulerAngles({10, 20, 40});
        const auto read = [&] {
            return c.world ? child.transform.eulerAngles() : child.transform.localEulerAngles();
        };
        // The x and y angles are read in the same space as the setter works in. In world space
        // they are not the 10 and 20 set above, because the parent's rotation is mixed in.
        const glm::vec3 before = read();
        const glm::vec3 position = child.transform.position();
        if (c.world) {
            Extentions::SetZRot(child, c.degrees);
        } else {
            Extentions::SetLocalZRot(child, c.degrees);
        }
        EXPECT_TRUE(AnglesNear(read(), {before.x, before.y, c.readBack}));
        EXPECT_TRUE(VecNear(child.transform.position(), position));
    }
}

// ---- Flips ----

TEST_F(ExtentionsNodeTest, FlipsSetTheSignOfOneScaleAxis) {
    // The flag states the wanted sign and does not toggle: a scale of -2 stays -2 when flipped and
    // becomes 2 when unflipped. Calling a setter twice with the same flag therefore changes
    // nothing more.
    const struct {
        bool yAxis;
        float start;
        bool flipped;
        float expected;
    } cases[] = {
        {false, 2, true, -2}, {false, 2, false, 2}, {false, -2, true, -2}, {false, -2, false, 2},
        {true, 2, true, -2},  {true, 2, false, 2},  {true, -2, true, -2},  {true, -2, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.yAxis ? "y " : "x ") + std::to_string(c.start) +
                     (c.flipped ? " flipped" : " unflipped"));
        const int axis = c.yAxis ? 1 : 0;
        // Three different sizes, so a change to the wrong axis cannot go unnoticed.
        glm::vec3 scale(3, 4, 5);
        scale[axis] = c.start;
        child.transform.SetLocalScale(scale);
        if (c.yAxis) {
            Extentions::SetYFlip(child, c.flipped);
        } else {
            Extentions::SetXFlip(child, c.flipped);
        }
        glm::vec3 expected(3, 4, 5);
        expected[axis] = c.expected;
        // Exact equality is fine here, since changing a float's sign involves no rounding.
        EXPECT_EQ(child.transform.localScale(), expected);
    }
}

// ---- Lossy scale ----

TEST_F(ExtentionsNodeTest, SetLossyScaleGivesTheWorldScaleAndKeepsThePlacement) {
    // The expected local scale is the requested one divided, axis by axis, by the product of the
    // ancestors' scales. For two ancestors that product is (1, 2, 8), so a request of (1, 1, 1)
    // needs (1, 0.5, 0.125). The one row with turned ancestors scales them evenly.
    const struct {
        const char* name;
        std::vector<glm::vec3> ancestorScales;  // outermost first
        glm::vec3 ancestorEuler;
        glm::vec3 requested;
        glm::vec3 expectedLocal;
    } cases[] = {
        {"no parent", {}, {0, 0, 0}, {2, 3, 4}, {2, 3, 4}},
        {"uneven parent", {{2, 4, 0.5f}}, {0, 0, 0}, {1, 1, 1}, {0.5f, 0.25f, 2}},
        {"turned even parent", {{3, 3, 3}}, {0, 45, 10}, {1.5f, 0.75f, 2}, {0.5f, 0.25f, 2 / 3.0f}},
        {"two ancestors", {{0.5f, 1, 4}, {2, 2, 2}}, {0, 0, 0}, {1, 1, 1}, {1, 0.5f, 0.125f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Object* above = nullptr;
        Object* outermost = nullptr;
        // Builds the chain from the top down: above ends as the node's direct parent and outermost
        // stays at the first object made. With no scales listed both remain null and the node
        // becomes a root.
        for (const glm::vec3& scale : c.ancestorScales) {
            Object& a = above ? engine.CreateChild(*above, "ancestor") : engine.CreateObject("top");
            a.transform.SetLocalPosition({3, -1, 2});
            a.transform.SetLocalScale(scale);
            a.transform.SetLocalEulerAngles(c.ancestorEuler);
            outermost = outermost ? outermost : &a;
            above = &a;
        }
        Object& node =
            above ? engine.CreateChild(*above, "bubble spot") : engine.CreateObject("bubble spot");
        node.transform.SetLocalPosition({1, 2, 3});
        node.transform.SetLocalEulerAngles({0, 0, 25});
        // Matches no expected result, so a scale left untouched on any axis fails the row.
        node.transform.SetLocalScale({7, 7, 7});
        // Recorded after the node is fully placed and before the call, so that a change of scale
        // which also shifts or turns the node is caught.
        const glm::vec3 position = node.transform.position();
        const glm::quat rotation = node.transform.rotation();

        Extentions::SetLossyScale(node, c.requested);
        EXPECT_TRUE(VecNear(node.transform.lossyScale(), c.requested));
        EXPECT_TRUE(VecNear(node.transform.localScale(), c.expectedLocal));
        EXPECT_TRUE(VecNear(node.transform.position(), position));
        EXPECT_TRUE(RotationNear(node.transform.rotation(), rotation));
        EXPECT_EQ(node.parent(), above);
        // Cleans up from the top of the chain; without ancestors the node itself is the top.
        engine.Destroy(outermost ? outermost : &node);
    }
}

// ---- Hierarchy ----

TEST_F(ExtentionsNodeTest, SuperParentIsTheTopmostAncestorOrTheNodeItself) {
    Object& grandchild = engine.CreateChild(child, "grandchild");
    EXPECT_EQ(&Extentions::SuperParent(grandchild), &parent);
    EXPECT_EQ(&Extentions::SuperParent(child), &parent);
    // A root gives itself back, so callers get a valid reference even when there is no parent.
    EXPECT_EQ(&Extentions::SuperParent(parent), &parent);
}

TEST_F(ExtentionsNodeTest, DetachFromParentKeepsTheWorldPlacement) {
    parent.transform.SetLocalScale(glm::vec3(2));  // even, so the world scale is exact
    Object& grandchild = engine.CreateChild(child, "grandchild");
    const glm::vec3 position = child.transform.position();
    const glm::quat rotation = child.transform.rotation();
    const glm::vec3 scale = child.transform.lossyScale();
    Extentions::DetachFromParent(child);
    EXPECT_EQ(child.parent(), nullptr);
    EXPECT_EQ(parent.childCount(), 0u);
    EXPECT_EQ(grandchild.parent(), &child) << "its own children come along";
    // Having no parent is not enough: the detached child must also be listed among the scene's
    // roots.
    const std::vector<Object*> roots = engine.Roots(engine::ObjectHome::Scene);
    EXPECT_NE(std::find(roots.begin(), roots.end(), &child), roots.end());
    EXPECT_TRUE(VecNear(child.transform.position(), position));
    EXPECT_TRUE(RotationNear(child.transform.rotation(), rotation));
    EXPECT_TRUE(VecNear(child.transform.lossyScale(), scale));
}

TEST_F(ExtentionsNodeTest, IsParentLooksAtAncestorsOnly) {
    Object& grandchild = engine.CreateChild(child, "grandchild");
    Object& sibling = engine.CreateChild(parent, "sibling");
    Object& stranger = engine.CreateObject("stranger");
    // The first argument is the node to start from, the second the possible ancestor. Swapping
    // them gives false for a true pair, as the "a child" row shows. A node does not count as its
    // own ancestor.
    const struct {
        const char* name;
        const Object& node;
        const Object& candidate;
        bool expected;
    } cases[] = {
        {"parent", grandchild, child, true},       {"grandparent", grandchild, parent, true},
        {"itself", grandchild, grandchild, false}, {"root itself", parent, parent, false},
        {"a child", child, grandchild, false},     {"an uncle", grandchild, sibling, false},
        {"a sibling", child, sibling, false},      {"another tree", grandchild, stranger, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Extentions::IsParent(c.node, c.candidate), c.expected);
    }
}

TEST_F(ExtentionsNodeTest, IsParentLooksAtMostFiveHundredLevelsUp) {
    std::vector<Object*> chain = {&engine.CreateObject("level 0")};
    // An object's index in chain equals its level, so chain[501] is the deepest and the distance
    // up to chain[i] is 501 - i.
    for (int level = 1; level <= 501; ++level) {
        chain.push_back(&engine.CreateChild(*chain.back(), "level " + std::to_string(level)));
    }
    const Object& deepest = *chain[501];
    EXPECT_TRUE(Extentions::IsParent(deepest, *chain[500]));
    EXPECT_TRUE(Extentions::IsParent(deepest, *chain[250]));
    EXPECT_TRUE(Extentions::IsParent(deepest, *chain[1])) << "500 levels up";
    // Level 0 really is an ancestor, yet the answer is false because the walk stops after 500
    // steps. In a deeper tree, false therefore does not prove that the two are unrelated.
    EXPECT_FALSE(Extentions::IsParent(deepest, *chain[0])) << "501 levels up";
}

TEST_F(ExtentionsNodeTest, LayerSettersReachEveryDescendantAndTheNodeOnlyWhenAsked) {
    const struct {
        const char* name;
        std::function<void(Object&, int)> set;
        int expectedOwnLayer;
    } cases[] = {
        {"self and children", Extentions::SetSelfAndChildrenLayers, 9},
        {"children only", Extentions::SetChildrenLayers, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Object& root = engine.CreateObject("root");
        Object& hidden = engine.CreateChild(root, "hidden");
        // An inactive object with a child beneath it shows that the layer change neither skips
        // inactive objects nor stops at them.
        hidden.SetActive(false);
        Object& underHidden = engine.CreateChild(hidden, "under hidden");
        Object& plain = engine.CreateChild(root, "plain");
        // All four begin on layer 2, so a root still on 2 afterwards was left alone, while 9 can
        // only come from the call.
        for (Object* o : {&root, &hidden, &underHidden, &plain}) {
            o->SetLayer(2);
        }
        // Belongs to no part of the tree and keeps layer 0, which shows that the change stays
        // below the root it was given.
        Object& outside = engine.CreateObject("outside");
        c.set(root, 9);
        EXPECT_EQ(root.layer(), c.expectedOwnLayer);
        EXPECT_EQ(hidden.layer(), 9);
        EXPECT_EQ(underHidden.layer(), 9);
        EXPECT_EQ(plain.layer(), 9);
        EXPECT_EQ(outside.layer(), 0);
        engine.Destroy(&root);
        engine.Destroy(&outside);
    }
}

// ---- FindDeepChild ----

TEST_F(ExtentionsNodeTest, FindDeepChildIsDepthFirstPreOrderBySubstring) {
    // model
    //   Body (inactive)
    //     Armature
    //       Spine
    //       Neck_01
    //   Neck
    //   Hat
    Object& model = engine.CreateObject("model Neck");  // the parent itself never matches
    Object& body = engine.CreateChild(model, "Body");
    // The whole left branch hangs under an inactive object, so the matches found there show that
    // the search enters inactive branches too.
    body.SetActive(false);
    Object& armature = engine.CreateChild(body, "Armature");
    Object& spine = engine.CreateChild(armature, "Spine");
    Object& deepNeck = engine.CreateChild(armature, "Neck_01");
    Object& neck = engine.CreateChild(model, "Neck");
    Object& hat = engine.CreateChild(model, "Hat");
    // Each child is tested before its own descendants, and its whole branch before the next
    // sibling. For "Neck" the order is Body, Armature, Spine, Neck_01, so the search ends there
    // and never reaches the direct child Neck. The query may match any part of a name, as "eck_0"
    // and "pine" do, but not the reverse: "Necktie" is longer than every name here.
    const struct {
        const char* query;
        const Object* expected;
    } cases[] = {
        {"Neck", &deepNeck},  // under the first child, ahead of the matching second child
        {"eck_0", &deepNeck}, {"Neck_01", &deepNeck}, {"Body", &body},
        {"o", &body},  // a matching child wins over its own matching descendants
        {"Arm", &armature},   {"pine", &spine},       {"Hat", &hat},
        {"neck", nullptr},  // ordinal: case matters
        {"Necktie", nullptr}, {"model", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(Extentions::FindDeepChild(model, c.query), c.expected);
    }
    // Started from a lower object, the search covers just that object's branch.
    EXPECT_EQ(Extentions::FindDeepChild(armature, "Neck"), &deepNeck);
    EXPECT_EQ(Extentions::FindDeepChild(hat, "Hat"), nullptr) << "no children, no match";
    // Names are read at the time of the search. With the deeper match renamed, the same query
    // moves on past Body's branch to the second child.
    deepNeck.name = "Jaw";
    EXPECT_EQ(Extentions::FindDeepChild(model, "Neck"), &neck);
}

}  // namespace
