/*
 * Drives a scrolling list with pointer events and frame steps and checks where its content ends
 * up. A press followed by enough movement starts a drag; moves shift the content within its range,
 * and letting go while moving leaves a velocity that later steps wear down. Dragging acts as soon
 * as the event is sent, whereas coasting and putting content back inside need Step. The content's
 * anchored y is the scrolled distance: 0 shows the top, 1200 the bottom.
 */
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"

namespace {

using engine::EventSystem;
using engine::RectTransform;
using engine::ScrollRect;

class ScrollRectTest : public uitest::UiTest {
protected:
    // A 400×600 vertical list at (100, 100) whose content, 1800 tall, starts with its top at
    // the list's top: it can scroll up by 1200.
    void SetUp() override {
        engine::Canvas& canvas = MakeCanvas();
        engine::Image& view = MakeImage(canvas.object(), "list", {100, 100, 400, 600});
        view.object().AddComponent<engine::RectMask>();
        scroll = view.object().AddComponent<ScrollRect>();
        scroll->horizontal = false;
        content = &RectTransform::Of(engine.CreateChild(view.object(), "content"));
        content->SetAnchors({0, 1}, {1, 1});
        // With the anchors on the view's top edge and the pivot on the content's,
        // anchoredPosition.y is the scrolled distance itself.
        content->SetPivot({0.5f, 1.0f});
        content->SetSizeDelta({0, 1800});
        content->SetAnchoredPosition({0, 0});
        scroll->content = engine::Ref(content);
        // A button in the first row.
        engine::Image& cell = MakeImage(content->object(), "cell", {0, 1700, 400, 100});
        // Measured from the content's bottom, 1700 to 1800 is the top row, which is at y 600 to
        // 700 on the screen before scrolling.
        cell.object().AddComponent<engine::Button>()->onClick.AddListener([this] { ++clicks; });
    }

    float Scrolled() const { return content->anchoredPosition().y; }
    static EventSystem& events() { return EventSystem::Current(); }

    // Presses at `from` and moves past the drag threshold, where the drag begins.
    void BeginDrag(glm::vec2 from) {
        // The 20 units that start the drag don't scroll the content: after a press at y 300, a
        // move to 620 scrolls by 620 - 320 = 300.
        events().PointerDown(0, from);
        events().PointerMove(0, from + glm::vec2(0, 20));
    }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    int clicks = 0;
};

TEST_F(ScrollRectTest, DraggingMovesTheContentAndStopsAtEachEnd) {
    BeginDrag({300, 300});
    EXPECT_TRUE(scroll->isDragging());
    events().PointerMove(0, {300, 620});
    EXPECT_FLOAT_EQ(Scrolled(), 300.0f);
    // Sideways motion is ignored by a vertical list.
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0.0f);
    // 5000 past the start of the drag, far beyond the range, so the content is held at 1800 - 600
    // = 1200.
    events().PointerMove(0, {450, 5320});
    EXPECT_FLOAT_EQ(Scrolled(), 1200.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0.0f);
    events().PointerMove(0, {300, -200});
    EXPECT_FLOAT_EQ(Scrolled(), 0.0f);
    events().PointerUp(0, {300, -200});
    EXPECT_FALSE(scroll->isDragging());
}

TEST_F(ScrollRectTest, DraggingOverAButtonScrollsInsteadOfClicking) {
    events().PointerDown(0, {300, 650});
    events().PointerUp(0, {300, 650});
    EXPECT_EQ(clicks, 1);

    BeginDrag({300, 650});
    // The drag starts at y 670, so this scrolls by 100, and the press that began on the button no
    // longer counts as a click.
    events().PointerMove(0, {300, 770});
    events().PointerUp(0, {300, 770});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(Scrolled(), 100.0f);
}

TEST_F(ScrollRectTest, AFlingCoastsSlowerAndSlowerUntilItStops) {
    // Coasting runs on real time: a paused game still scrolls its menus.
    engine::Time::SetTimeScale(0.0f);
    BeginDrag({300, 200});
    for (int i = 1; i <= 6; ++i) {
        // A frame passes between moves, so the list can tell how fast the pointer goes. Six moves
        // of 30 add up to the 180 checked at release.
        Step();
        events().PointerMove(0, {300, 220 + 30.0f * i});
    }
    Step();
    events().PointerUp(0, {300, 400});
    const float released = Scrolled();
    EXPECT_FLOAT_EQ(released, 180.0f);

    std::vector<float> steps;
    float last = released;
    // Runs until a frame brings no movement, or 600 frames have gone by. The empty check comes
    // first because back() needs an element.
    for (int frame = 0; frame < 600 && (steps.empty() || steps.back() > 0.0f); ++frame) {
        Step();
        steps.push_back(Scrolled() - last);
        last = Scrolled();
    }
    ASSERT_GE(steps.size(), 10u);
    EXPECT_GT(steps.front(), 0.0f);
    for (std::size_t i = 1; i < steps.size(); ++i) {
        EXPECT_LE(steps[i], steps[i - 1] + 1e-4f) << "frame " << i;
    }
    EXPECT_EQ(steps.back(), 0.0f) << "still moving after 10 s";
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f));
    EXPECT_GT(last, released + 50.0f);
    // Short of the end, so it was the slowing down that stopped the list and not the edge.
    EXPECT_LT(last, 1200.0f);
    Step(30);
    EXPECT_FLOAT_EQ(Scrolled(), last);
}

TEST_F(ScrollRectTest, AFlingIntoTheEndStopsThere) {
    content->SetAnchoredPosition({0, 1000});
    BeginDrag({300, 200});
    for (int i = 1; i <= 4; ++i) {
        Step();
        events().PointerMove(0, {300, 220 + 40.0f * i});
    }
    Step();
    events().PointerUp(0, {300, 380});
    // The content is at 1000 + 160 = 1160 here, 40 short of the end, so the fling has to be fast
    // enough to reach it.
    EXPECT_GT(scroll->velocity().y, 100.0f);
    Step(120);
    EXPECT_FLOAT_EQ(Scrolled(), 1200.0f);
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f));
}

TEST_F(ScrollRectTest, ContentShorterThanTheViewStaysPut) {
    // 300 tall in a view of 600 leaves no distance to scroll.
    content->SetSizeDelta({0, 300});
    BeginDrag({300, 300});
    events().PointerMove(0, {300, 500});
    EXPECT_FLOAT_EQ(Scrolled(), 0.0f);
    events().PointerUp(0, {300, 500});
}

TEST_F(ScrollRectTest, ContentThatShrinksIsPutBackInside) {
    content->SetAnchoredPosition({0, 1200});
    content->SetSizeDelta({0, 1000});
    // Nobody touches the list here; the step alone pulls the content back to the new limit of 1000
    // - 600 = 400.
    Step();
    EXPECT_FLOAT_EQ(Scrolled(), 400.0f);
}

TEST_F(ScrollRectTest, APressStopsACoast) {
    BeginDrag({300, 200});
    for (int i = 1; i <= 4; ++i) {
        Step();
        events().PointerMove(0, {300, 220 + 30.0f * i});
    }
    Step();
    events().PointerUp(0, {300, 340});
    Step(5);
    // Makes sure the list is still coasting, or the press below would have nothing to stop.
    ASSERT_GT(scroll->velocity().y, 0.0f);
    events().PointerDown(0, {300, 300});
    // Checked with no step in between: the press itself clears the velocity.
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f));
    const float held = Scrolled();
    Step(10);
    EXPECT_FLOAT_EQ(Scrolled(), held);
}

}  // namespace
