/*
 * Checks how anchors, pivot, size and position turn into a rectangle and a place in the world, and
 * that these stay in step when something changes. Table-driven cases fix the arithmetic for one
 * child in one parent; the hierarchy fixture then resizes, moves and reparents a three-level tree
 * and reads back world corners. Further cases cover children placed before their parent had a
 * rectangle, refused values, stretching under different parent pivots and screen-to-local
 * conversion. A rectangle's local origin is its pivot, which most of the expected numbers depend
 * on.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "UiFixture.h"
#include "engine/core/Object.h"
#include "engine/util/Log.h"

namespace {

using engine::Object;
using engine::Rect;
using engine::RectTransform;
using uitest::Near;

// Every case sits in a 400×300 parent whose pivot is its centre, so the parent's rectangle runs
// from (-200, -150) to (200, 150) around its local origin.
struct LayoutCase {
    const char* name;
    // Fractions of the parent's rectangle. Equal minimum and maximum pin the child to a point;
    // different ones make its size follow the parent's.
    glm::vec2 anchorMin;
    glm::vec2 anchorMax;
    glm::vec2 pivot;
    // Given either as size and position or as edge offsets; the other pair is read back.
    bool byOffsets;
    glm::vec2 first;   // sizeDelta, or offsetMin
    glm::vec2 second;  // anchoredPosition, or offsetMax
    // In the child's own space, with the pivot at the origin: a pivot of (0.25, 1) and a size of
    // 80×40 give a minimum corner of (-20, -40).
    Rect rect;
    // The anchor point in the parent's space plus anchoredPosition. For a bottom-left anchor that
    // is (-200 + 10, -150 + 20) = (-190, -130).
    glm::vec2 localPosition;
    // What is added to the span between the anchors. Stretched over a width of 400, a value of -40
    // gives 360; with a point anchor it is the size itself.
    glm::vec2 sizeDelta;
    glm::vec2 anchoredPosition;
    // The offsets are the child's corners measured from the matching anchors. offsetMin is
    // anchoredPosition minus pivot times sizeDelta, and offsetMax is offsetMin plus sizeDelta.
    glm::vec2 offsetMin;
    glm::vec2 offsetMax;
};

// Worked through for "StretchAcrossTopByOffsets": the offsets (20, -120) and (-20, -20) differ by
// (-40, 100), so the size is 400 - 40 by 0 + 100. The pivot is at the middle of the top edge,
// which gives anchoredPosition (20 - 20, -120 + 100) = (0, -20), and 20 below the parent's top at
// 150 is a local y of 130.
const LayoutCase layoutCases[] = {
    {"CentreAnchorCentrePivot",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     false,
     {100, 50},
     {10, 20},
     {-50, -25, 100, 50},
     {10, 20},
     {100, 50},
     {10, 20},
     {-40, -5},
     {60, 45}},
    {"BottomLeftAnchorAndPivot",
     {0, 0},
     {0, 0},
     {0, 0},
     false,
     {100, 50},
     {10, 20},
     {0, 0, 100, 50},
     {-190, -130},
     {100, 50},
     {10, 20},
     {10, 20},
     {110, 70}},
    {"TopRightAnchorAndPivot",
     {1, 1},
     {1, 1},
     {1, 1},
     false,
     {100, 50},
     {-10, -20},
     {-100, -50, 100, 50},
     {190, 130},
     {100, 50},
     {-10, -20},
     {-110, -70},
     {-10, -20}},
    {"PointAnchorOffCentrePivot",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.25f, 1.0f},
     false,
     {80, 40},
     {0, 0},
     {-20, -40, 80, 40},
     {0, 0},
     {80, 40},
     {0, 0},
     {-20, -40},
     {60, 0}},
    {"StretchBothByOffsets",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     true,
     {10, 20},
     {-30, -40},
     {-180, -120, 360, 240},
     {-10, -10},
     {-40, -60},
     {-10, -10},
     {10, 20},
     {-30, -40}},
    {"StretchAcrossTopByOffsets",
     {0, 1},
     {1, 1},
     {0.5f, 1.0f},
     true,
     {20, -120},
     {-20, -20},
     {-180, -100, 360, 100},
     {0, 130},
     {-40, 100},
     {0, -20},
     {20, -120},
     {-20, -20}},
    {"StretchWithSizeDelta",
     {0, 0},
     {1, 1},
     {0, 0},
     false,
     {-20, -20},
     {10, 10},
     {0, 0, 380, 280},
     {-190, -140},
     {-20, -20},
     {10, 10},
     {10, 10},
     {-10, -10}},
};

class RectLayoutTest : public uitest::UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayoutTest, PlacesTheRectangleInsideItsParent) {
    const LayoutCase& c = GetParam();
    Object& parent = engine.CreateObject("parent");
    RectTransform& parentRect = RectTransform::Of(parent);
    parentRect.SetSizeDelta({400, 300});
    Object& child = engine.CreateChild(parent, "child");
    RectTransform& rt = RectTransform::Of(child);
    // Anchors and pivot go first, because both pairs of values set below are measured against
    // them.
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetPivot(c.pivot);
    if (c.byOffsets) {
        rt.SetOffsetMin(c.first);
        rt.SetOffsetMax(c.second);
    } else {
        rt.SetSizeDelta(c.first);
        rt.SetAnchoredPosition(c.second);
    }

    // Both pairs are read back whichever was set, so each case also checks the conversion between
    // them.
    EXPECT_TRUE(Near(rt.rect(), c.rect));
    EXPECT_TRUE(Near(glm::vec2(child.transform.localPosition()), c.localPosition));
    EXPECT_TRUE(Near(rt.sizeDelta(), c.sizeDelta));
    EXPECT_TRUE(Near(rt.anchoredPosition(), c.anchoredPosition));
    EXPECT_TRUE(Near(rt.offsetMin(), c.offsetMin));
    EXPECT_TRUE(Near(rt.offsetMax(), c.offsetMax));
}

// The case name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RectLayoutTest, ::testing::ValuesIn(layoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

class RectHierarchyTest : public uitest::UiTest {
protected:
    // A 400×300 root centred on (1000, 500), a child inset by 10 on every side, and a 50×50
    // grandchild hanging in the child's top-right corner, 5 in from both edges.
    void SetUp() override {
        root = &engine.CreateObject("root");
        root->transform.SetLocalPosition({1000, 500, 0});
        RectTransform::Of(*root).SetSizeDelta({400, 300});
        inset = &RectTransform::Of(engine.CreateChild(*root, "inset"));
        inset->SetAnchors({0, 0}, {1, 1});
        inset->SetOffsetMin({10, 10});
        inset->SetOffsetMax({-10, -10});
        corner = &RectTransform::Of(engine.CreateChild(inset->object(), "corner"));
        corner->SetAnchors({1, 1}, {1, 1});
        corner->SetPivot({1, 1});
        corner->SetSizeDelta({50, 50});
        corner->SetAnchoredPosition({-5, -5});
    }

    // Corners run clockwise from the bottom-left, so index 2 is the top-right, the one this
    // rectangle is pinned by.
    glm::vec2 CornerTopRight() const { return glm::vec2(corner->GetWorldCorners()[2]); }

    Object* root = nullptr;
    RectTransform* inset = nullptr;
    RectTransform* corner = nullptr;
};

TEST_F(RectHierarchyTest, NestedRectanglesGiveWorldCorners) {
    const auto corners = corner->GetWorldCorners();
    // The inset's top-right corner is (1000 + 190, 500 + 140).
    EXPECT_TRUE(Near(glm::vec2(corners[0]), {1135, 585}));  // bottom-left
    EXPECT_TRUE(Near(glm::vec2(corners[1]), {1135, 635}));  // top-left
    EXPECT_TRUE(Near(glm::vec2(corners[2]), {1185, 635}));  // top-right
    EXPECT_TRUE(Near(glm::vec2(corners[3]), {1185, 585}));  // bottom-right
}

TEST_F(RectHierarchyTest, ChildrenFollowWhenTheParentResizes) {
    // Half the new size is (300, 200). The inset keeps its 10 on every side, so its top-right is
    // at (290, 190) from the root, and the corner sits 5 in from there without being touched
    // itself.
    RectTransform::Of(*root).SetSizeDelta({600, 400});
    EXPECT_TRUE(Near(inset->rect().size(), {580, 380}));
    EXPECT_TRUE(Near(CornerTopRight(), {1000 + 290 - 5, 500 + 190 - 5}));
    EXPECT_TRUE(Near(corner->anchoredPosition(), {-5, -5}));
}

TEST_F(RectHierarchyTest, ChildrenFollowWhenThePivotMovesTheParent) {
    // The root keeps its position, so its rectangle now grows up and right from it.
    RectTransform::Of(*root).SetPivot({0, 0});
    // The root now runs from (1000, 500) to (1400, 800), so the inset ends at (1390, 790).
    EXPECT_TRUE(Near(CornerTopRight(), {1000 + 390 - 5, 500 + 290 - 5}));
}

TEST_F(RectHierarchyTest, MovingTheTransformMovesTheAnchoredPosition) {
    engine::Transform& t = corner->object().transform;
    // Goes through the plain transform, not the rectangle, so the anchored position has to be
    // worked back from the local one: -5 - 30 = -35.
    t.SetLocalPosition(t.localPosition() - glm::vec3(30, 0, 0));
    EXPECT_TRUE(Near(corner->anchoredPosition(), {-35, -5}));
    // A resize keeps that position relative to the anchors.
    inset->SetOffsetMax({-20, -10});
    // The inset's right edge is now 200 - 20 = 180 from the root's centre, and the corner stays 35
    // in from it. Its top edge has not moved, so y is still 635.
    EXPECT_TRUE(Near(CornerTopRight(), {1000 + 180 - 35, 635}));
}

TEST_F(RectHierarchyTest, ReparentingKeepsTheWorldPlace) {
    const glm::vec2 before = CornerTopRight();
    // The flag asks for the world place to be kept. The anchors are then measured against the
    // root, whose top-right is (1200, 650), so (1185, 635) reads as (-15, -15).
    corner->object().SetParent(root, true);
    EXPECT_TRUE(Near(CornerTopRight(), before));
    // In the root, the corner is now 15 in from the top-right instead of 5.
    EXPECT_TRUE(Near(corner->anchoredPosition(), {-15, -15}));
}

TEST_F(RectHierarchyTest, SizeWithCurrentAnchorsIgnoresStretching) {
    // Takes the wanted size, not a delta. The anchors already span the parent's 300, so sizeDelta
    // has to become -200 for a height of 100, and the other axis is left alone.
    inset->SetSizeWithCurrentAnchors(engine::RectAxis::Vertical, 100.0f);
    EXPECT_FLOAT_EQ(inset->rect().height, 100.0f);
    EXPECT_FLOAT_EQ(inset->sizeDelta().y, 100.0f - 300.0f);
    EXPECT_FLOAT_EQ(inset->rect().width, 380.0f);
}

TEST_F(RectHierarchyTest, ChildrenPlacedBeforeTheParentHadARectangleMoveOntoIt) {
    Object& late = engine.CreateObject("late");
    late.transform.SetLocalPosition({300, 300, 0});
    RectTransform& child = RectTransform::Of(engine.CreateChild(late, "child"));
    child.SetAnchors({0, 0}, {0, 0});
    child.SetPivot({0, 0});
    child.SetSizeDelta({20, 20});
    child.SetAnchoredPosition({10, 10});

    // The first time "late" gets a rectangle, which has to come after the child was placed for the
    // test to mean anything. With a centred pivot it runs from (200, 250) to (400, 350), and the
    // child belongs 10 in from that lower corner.
    RectTransform::Of(late).SetSizeDelta({200, 100});

    EXPECT_TRUE(Near(child.anchoredPosition(), {10, 10}));
    EXPECT_TRUE(Near(glm::vec2(child.GetWorldCorners()[0]), {300 - 100 + 10, 300 - 50 + 10}));
}

// A walk down the tree hands each child its parent's measured rectangle; what it gets must be
// what the child measures on its own, a child placed before its parent had a rectangle too.
TEST_F(RectHierarchyTest, RectanglesWithinAMeasuredParentMatchTheirOwn) {
    const struct {
        const char* name;
        RectTransform* child;
        RectTransform* parent;
    } cases[] = {{"stretched", inset, &RectTransform::Of(*root)}, {"corner", corner, inset}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The parent's rectangle is passed in so that a walk need not measure it again for every
        // child.
        EXPECT_TRUE(Near(c.child->RectWithin(*c.parent, c.parent->rect()), c.child->rect()));
    }

    Object& late = engine.CreateObject("late");
    RectTransform& early = RectTransform::Of(engine.CreateChild(late, "early"));
    early.SetAnchors({0.25f, 0}, {1, 0.5f});
    early.SetSizeDelta({-20, 30});
    const glm::vec3 before = early.object().transform.localPosition();
    // Not resized, so nothing has moved its early child onto it yet.
    RectTransform& lateRect = RectTransform::Of(late);
    // More than a calculation: it also moves the early child to its place in the parent, which the
    // changed local position below shows.
    const Rect within = early.RectWithin(lateRect, lateRect.rect());
    EXPECT_NE(early.object().transform.localPosition(), before);
    EXPECT_TRUE(Near(within, early.rect()));
    // The unsized parent is 100×100. The anchors span 0.75 of its width and 0.5 of its height, so
    // the size is 75 - 20 by 50 + 30.
    EXPECT_TRUE(Near(within.size(), {55, 80}));
}

TEST_F(RectHierarchyTest, NonFiniteValuesAreRefused) {
    engine::LogCapture log;
    // The errors are expected, so they are kept off the test output. The setting is global and is
    // switched back on once the two calls are done.
    engine::Log::SetEchoToStderr(false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One bad component refuses the whole value: the valid height of 10 is not taken either, and
    // the old size of 50×50 stays.
    corner->SetSizeDelta({nan, 10});
    corner->SetAnchoredPosition({std::numeric_limits<float>::infinity(), 0});
    engine::Log::SetEchoToStderr(true);
    EXPECT_TRUE(Near(corner->sizeDelta(), {50, 50}));
    EXPECT_TRUE(Near(corner->anchoredPosition(), {-5, -5}));
    EXPECT_TRUE(log.ContainsError("'corner': SetSizeDelta"));
    EXPECT_TRUE(log.ContainsError("'corner': SetAnchoredPosition"));
}

// A 400×300 parent placed at (1000, 500) with its pivot somewhere in its rectangle, and a
// child made under it afterwards that stretches over it, whole or inset by 10 on every side.
struct StretchCase {
    const char* name;
    glm::vec2 parentPivot;
    bool inset;
};

// GoogleTest finds this by its name and argument types, and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const StretchCase& c, std::ostream* out) {
    *out << c.name;
}

const StretchCase stretchCases[] = {
    {"CentredPivot", {0.5f, 0.5f}, false},
    {"BottomLeftPivot", {0, 0}, false},
    {"TopLeftPivot", {0, 1}, false},
    {"TopRightPivot", {1, 1}, false},
    {"OffCentrePivot", {0.25f, 0.75f}, false},
    {"TopLeftPivotInset", {0, 1}, true},
    {"OffCentrePivotInset", {0.25f, 0.75f}, true},
};

class StretchedChildTest : public uitest::UiTest,
                           public ::testing::WithParamInterface<StretchCase> {};

// The parent's position is the place of its pivot, so the same position gives a different
// rectangle for each pivot. With (0, 1) it covers x 1000 to 1400 and y 200 to 500, and an inset
// child must cover 1010 to 1390 and 210 to 490.
TEST_P(StretchedChildTest, CoversItsParentWhereverThePivotIs) {
    const StretchCase& c = GetParam();
    Object& parent = engine.CreateObject("parent");
    parent.transform.SetLocalPosition({1000, 500, 0});
    RectTransform& parentRect = RectTransform::Of(parent);
    parentRect.SetPivot(c.parentPivot);
    parentRect.SetSizeDelta({400, 300});
    RectTransform& child = RectTransform::Of(engine.CreateChild(parent, "child"));
    child.SetAnchors({0, 0}, {1, 1});
    const float inset = c.inset ? 10.0f : 0.0f;
    if (c.inset) {
        child.SetOffsetMin({inset, inset});
        child.SetOffsetMax({-inset, -inset});
    } else {
        // sizeDelta is added to the anchors' span, so zero makes the child exactly as large as its
        // parent.
        child.SetSizeDelta({0, 0});
    }

    const auto outer = parentRect.GetWorldCorners();
    const auto inner = child.GetWorldCorners();
    // Two opposite corners are enough to fix an upright rectangle.
    EXPECT_TRUE(Near(glm::vec2(inner[0]), glm::vec2(outer[0]) + glm::vec2(inset, inset)));
    EXPECT_TRUE(Near(glm::vec2(inner[2]), glm::vec2(outer[2]) - glm::vec2(inset, inset)));
    // The child's own pivot is its centre and the insets are equal on both sides, so it stays
    // centred on its parent, whatever the parent's pivot.
    EXPECT_TRUE(Near(child.anchoredPosition(), {0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Pivots, StretchedChildTest, ::testing::ValuesIn(stretchCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ScreenPointTest : public uitest::UiTest {};

TEST_F(ScreenPointTest, OverlayScreenPointsBecomeLocalPoints) {
    engine::Canvas& canvas = MakeCanvas();
    Object& panel = MakeRect(canvas.object(), "panel", {100, 200, 300, 400});
    // Its pivot is its bottom-left corner.
    const auto local = RectTransform::Of(panel).ScreenPointToLocalPoint({150, 250});
    // Conversion may give no point, so this has to stop the test before the value is read.
    ASSERT_TRUE(local.has_value());
    EXPECT_TRUE(Near(*local, {50, 50}));

    // Scaling happens around the pivot, which stays at (100, 200). The same screen point is still
    // 50 away, but that is 25 of the panel's doubled units.
    panel.transform.SetLocalScale({2, 2, 1});
    const auto scaled = RectTransform::Of(panel).ScreenPointToLocalPoint({150, 250});
    ASSERT_TRUE(scaled.has_value());
    EXPECT_TRUE(Near(*scaled, {25, 25}));
}

}  // namespace
