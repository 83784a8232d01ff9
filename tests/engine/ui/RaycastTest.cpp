/*
 * Checks which UI graphics lie under a screen point and in what order they are reported. The tests
 * build canvases and images through the fixture, then either call RaycastAll and compare object
 * names, or send pointer events and look at what raycast hooks and IsPointerOverUI report
 * afterwards. The second fixture adds a main camera and a world-space canvas, where the order
 * comes from distance along the camera's ray. Hit order is the reverse of draw order throughout,
 * so each expected list reads from topmost to bottommost.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "support/HeapCounter.h"

namespace {

using engine::Canvas;
using engine::EventSystem;
using engine::Image;
using engine::Object;
using engine::UIRaycastResult;

class RaycastTest : public uitest::UiTest {
protected:
    // Names of what lies under the point, topmost first.
    std::vector<std::string> HitsAt(glm::vec2 point, int pointerId = 0) {
        // The caller owns the result list and RaycastAll fills it. Names are copied out because
        // they make a failed comparison readable, where graphic pointers would not.
        std::vector<UIRaycastResult> results;
        EventSystem::Current().RaycastAll(pointerId, point, results);
        std::vector<std::string> names;
        for (const auto& r : results) {
            names.push_back(r.graphic->object().name);
        }
        return names;
    }

    using Names = std::vector<std::string>;
};

// At (75, 75) the three rectangles overlap: "front" spans 50 to 150, "backChild" 0 to 100 and
// "back" 0 to 400. At (25, 25) "front" is out of reach, and at (300, 300) just the large one is
// left.
TEST_F(RaycastTest, LaterSiblingsAndChildrenAreHitFirst) {
    Canvas& canvas = MakeCanvas();
    Image& back = MakeImage(canvas.object(), "back", {0, 0, 400, 400});
    MakeImage(back.object(), "backChild", {0, 0, 100, 100});
    MakeImage(canvas.object(), "front", {50, 50, 100, 100});

    EXPECT_EQ(HitsAt({75, 75}), (Names{"front", "backChild", "back"}));
    EXPECT_EQ(HitsAt({25, 25}), (Names{"backChild", "back"}));
    EXPECT_EQ(HitsAt({300, 300}), (Names{"back"}));
    EXPECT_EQ(HitsAt({500, 500}), Names{});

    // Sibling order is draw order, so moving "back" last puts it on top.
    back.object().SetAsLastSibling();
    // The child moves along with its parent, so both now come before "front", still child first.
    EXPECT_EQ(HitsAt({75, 75}), (Names{"backChild", "back", "front"}));
}

// The other four images cover the same area as "floor" and come later in draw order, so one that
// was wrongly tested would show up ahead of it. "hiddenChild" is active itself and is skipped
// because its parent is not.
TEST_F(RaycastTest, NonTargetsDisabledGraphicsAndInactiveObjectsAreSkipped) {
    Canvas& canvas = MakeCanvas();
    MakeImage(canvas.object(), "floor", {0, 0, 400, 400});
    Image& glass = MakeImage(canvas.object(), "glass", {0, 0, 400, 400});
    Image& off = MakeImage(canvas.object(), "off", {0, 0, 400, 400});
    Image& hidden = MakeImage(canvas.object(), "hidden", {0, 0, 400, 400});
    MakeImage(hidden.object(), "hiddenChild", {0, 0, 400, 400});
    glass.raycastTarget = false;
    off.SetEnabled(false);
    hidden.object().SetActive(false);

    EXPECT_EQ(HitsAt({10, 10}), (Names{"floor"}));
}

TEST_F(RaycastTest, HigherSortingOrderCanvasIsHitFirst) {
    // Made first on purpose: creation order alone would put this canvas at the bottom, so its
    // place at the front must come from the sorting order 5.
    Canvas& top = MakeCanvas("top", 5);
    MakeImage(top.object(), "onTop", {0, 0, 200, 200});
    Canvas& bottom = MakeCanvas("bottom", 0);
    MakeImage(bottom.object(), "below", {0, 0, 200, 200});
    // Same order as "bottom" but enabled later, so drawn over it.
    Canvas& later = MakeCanvas("later", 0);
    MakeImage(later.object(), "laterImage", {0, 0, 200, 200});

    EXPECT_EQ(HitsAt({100, 100}), (Names{"onTop", "laterImage", "below"}));

    // The order is read afresh by the next raycast: -1 is below the 0 of the other two, which keep
    // their own order between them.
    top.sortingOrder = -1;
    EXPECT_EQ(HitsAt({100, 100}), (Names{"laterImage", "below", "onTop"}));

    // The image and its object are left untouched; disabling the canvas alone takes its graphics
    // out of the hits.
    later.SetEnabled(false);
    EXPECT_EQ(HitsAt({100, 100}), (Names{"below", "onTop"}));
}

TEST_F(RaycastTest, MaskedOutPartsAreNotHit) {
    Canvas& canvas = MakeCanvas();
    // The viewport spans y 100 to 300 and the cell, placed relative to it, y 250 to 350. A point
    // at y 260 is inside both, while 320 is inside the cell but above the mask.
    Object& viewport = MakeRect(canvas.object(), "viewport", {100, 100, 200, 200});
    viewport.AddComponent<engine::RectMask>();
    // Hangs out of the viewport's top edge.
    MakeImage(viewport, "cell", {0, 150, 200, 100});

    EXPECT_EQ(HitsAt({150, 260}), (Names{"cell"}));
    EXPECT_EQ(HitsAt({150, 320}), Names{});
}

TEST_F(RaycastTest, HooksHearEveryTestWithTheHitsSoFar) {
    Canvas& upper = MakeCanvas("upper", 1);
    MakeImage(upper.object(), "a", {0, 0, 100, 100});
    Canvas& lower = MakeCanvas("lower", 0);
    MakeImage(lower.object(), "b", {0, 0, 100, 100});
    MakeImage(lower.object(), "c", {0, 0, 50, 50});

    // The hit count is copied at the moment of the call, because the list a hook sees keeps
    // growing as further canvases are tested.
    struct Heard {
        int pointerId;
        std::size_t hits;
    };
    std::vector<Heard> upperHeard;
    std::vector<Heard> lowerHeard;
    upper.AddRaycastHook([&](const engine::CanvasRaycast& r) {
        upperHeard.push_back({r.pointerId, r.results.size()});
    });
    // The returned handle is kept because RemoveRaycastHook needs it at the end of the test.
    const auto lowerHook = lower.AddRaycastHook([&](const engine::CanvasRaycast& r) {
        lowerHeard.push_back({r.pointerId, r.results.size()});
        // The upper canvas was tested first: its hit leads the list.
        if (!r.results.empty()) {
            EXPECT_EQ(r.results.front().canvas, &upper);
        }
    });

    EventSystem& events = EventSystem::Current();
    // The three moves find "a", "c" and "b" at (25, 25), then "a" and "b" at (75, 75), then
    // nothing. The upper hook runs with its own canvas's hits in the list, so it hears 1 where the
    // lower one hears 3.
    events.PointerMove(3, {25, 25});
    events.PointerMove(EventSystem::mousePointerId, {75, 75});
    events.PointerMove(3, {500, 500});

    // Asserted, not just expected, since the checks below index into these lists.
    ASSERT_EQ(upperHeard.size(), 3u);
    ASSERT_EQ(lowerHeard.size(), 3u);
    EXPECT_EQ(upperHeard[0].pointerId, 3);
    EXPECT_EQ(upperHeard[0].hits, 1u);
    EXPECT_EQ(lowerHeard[0].hits, 3u);
    EXPECT_EQ(lowerHeard[1].pointerId, EventSystem::mousePointerId);
    EXPECT_EQ(lowerHeard[1].hits, 2u);
    // A miss is reported too, so a counter goes back to zero.
    EXPECT_EQ(lowerHeard[2].hits, 0u);

    lower.RemoveRaycastHook(lowerHook);
    // The removed hook stays at three calls while the other canvas's hook goes on to its fourth.
    events.PointerMove(3, {25, 25});
    EXPECT_EQ(lowerHeard.size(), 3u);
    EXPECT_EQ(upperHeard.size(), 4u);
}

TEST_F(RaycastTest, PointerOverUiFollowsEachPointersLatestTest) {
    Canvas& canvas = MakeCanvas();
    MakeImage(canvas.object(), "panel", {0, 0, 100, 100});
    EventSystem& events = EventSystem::Current();

    // A pointer that has sent no event yet counts as not being over the UI.
    EXPECT_FALSE(events.IsPointerOverUI(0));
    events.PointerDown(0, {50, 50});
    events.PointerDown(1, {500, 500});
    EXPECT_TRUE(events.IsPointerOverUI(0));
    EXPECT_FALSE(events.IsPointerOverUI(1));

    // Both pointers are still down. Pointer 0 leaves the panel, whose right edge is at 100, and is
    // no longer over the UI, so the answer follows the position and not where the press began.
    events.PointerMove(0, {150, 50});
    events.PointerMove(1, {10, 10});
    EXPECT_FALSE(events.IsPointerOverUI(0));
    EXPECT_TRUE(events.IsPointerOverUI(1));
}

class WorldCanvasTest : public uitest::UiTest {
protected:
    // A main camera 10 units in front of a 2×2 world-space canvas at the origin, facing it.
    void SetUp() override {
        Object& eye = engine.CreateObject("eye");
        eye.transform.SetLocalPosition({0, 0, -10});
        eye.AddComponent<engine::Camera>()->isMainCamera = true;

        world = &MakeCanvas("tablet", 0, engine::RenderMode::WorldSpace);
        // The size is in world units here. The canvas spans -1 to 1 around its centre, and the
        // image below covers x 0 to 1.
        engine::RectTransform::Of(world->object()).SetSizeDelta({2, 2});
        // The canvas's right half.
        MakeImage(world->object(), "screen", {1, 0, 1, 2});
    }

    Canvas* world = nullptr;
};

TEST_F(WorldCanvasTest, IsHitAlongTheMainCamerasRay) {
    // The middle of the screen looks at the canvas's centre, on the image's left edge.
    std::vector<UIRaycastResult> results;
    const glm::vec2 centre(540, 960);
    EventSystem::Current().RaycastAll(0, centre + glm::vec2(20, 0), results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].graphic->object().name, "screen");
    // Camera rays start on the near plane.
    EXPECT_NEAR(results[0].distance, 10.0f - engine::Camera::defaultNearClipPlane, 0.01f);

    // The list still holds the hit from the first call. It must come back empty, so RaycastAll has
    // to clear it even when nothing is hit.
    EventSystem::Current().RaycastAll(0, centre - glm::vec2(20, 0), results);
    EXPECT_TRUE(results.empty());
}

TEST_F(WorldCanvasTest, OverlaysAreHitBeforeTheWorld) {
    Canvas& overlay = MakeCanvas("hud");
    // The panel covers x 500 to 700 and y 900 to 1100, so the tested point lies on it and also on
    // the world image behind.
    MakeImage(overlay.object(), "hudPanel", {500, 900, 200, 200});
    std::vector<UIRaycastResult> results;
    EventSystem::Current().RaycastAll(0, {560, 960}, results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].graphic->object().name, "hudPanel");
    EXPECT_EQ(results[1].graphic->object().name, "screen");
}

TEST_F(WorldCanvasTest, NearerCanvasesAreHitFirstWithoutAllocatingOnceTheListHasGrown) {
    // Made in an order that is neither nearest nor farthest first.
    for (const auto& [name, z] :
         {std::pair{"far", 4.0f}, std::pair{"near", -4.0f}, std::pair{"nearer", -6.0f}}) {
        Canvas& canvas = MakeCanvas(name, 0, engine::RenderMode::WorldSpace);
        engine::RectTransform::Of(canvas.object()).SetSizeDelta({2, 2});
        // The sorting orders are equal, so distance decides. From the camera at z -10, "nearer" is
        // 4 away, "near" 6, "screen" 10 and "far" 14.
        canvas.object().transform.SetLocalPosition({0, 0, z});
        MakeImage(canvas.object(), name, {0, 0, 2, 2});
    }
    std::vector<UIRaycastResult> results;
    const glm::vec2 right(560, 960);
    EventSystem::Current().RaycastAll(0, right, results);
    std::vector<std::string> names;
    for (const auto& r : results) {
        names.push_back(r.graphic->object().name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"nearer", "near", "screen", "far"}));

    // Read after the names are built, so their allocations don't count. The first raycast has
    // already grown the list to hold four hits, and the second reuses that room.
    const std::uint64_t before = testsupport::HeapAllocations();
    EventSystem::Current().RaycastAll(0, right, results);
    EXPECT_EQ(testsupport::HeapAllocations() - before, 0u);
    // Still four and not eight: a repeated call replaces the hits.
    EXPECT_EQ(results.size(), 4u);
}

TEST_F(WorldCanvasTest, WithoutACameraNothingIsHit) {
    // The camera keeps its isMainCamera flag, but on an inactive object it no longer supplies a
    // ray.
    engine.FindObject("eye")->SetActive(false);
    std::vector<UIRaycastResult> results;
    EventSystem::Current().RaycastAll(0, {560, 960}, results);
    EXPECT_TRUE(results.empty());
}

}  // namespace
