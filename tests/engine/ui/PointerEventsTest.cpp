/*
 * Feeds presses, moves, releases and cancels to the event system and checks which objects react:
 * clicks, tints, drags, selection, and silence from objects destroyed while held. Tests lay out
 * rectangles on a canvas, send events at pixel positions through events(), then read click
 * counters or the strings noted by recorder components. The effects are checked straight after
 * each call, without stepping a frame. The later fixtures build on PointerEventsTest, whose SetUp
 * has to run first because it makes the canvas they fill.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"

namespace {

using engine::Button;
using engine::EventSystem;
using engine::Image;
using engine::Object;

// Writes down the drag events it receives.
class DragRecorder : public engine::Component, public engine::DragHandler {
public:
    std::vector<std::string> heard;

    // Arrives with the press itself, before any movement, so it is heard even when no drag
    // follows.
    void OnInitializePotentialDrag(const engine::PointerEventData&) override {
        heard.push_back("potential");
    }
    void OnBeginDrag(const engine::PointerEventData&) override { heard.push_back("begin"); }
    void OnDrag(const engine::PointerEventData&) override { heard.push_back("drag"); }
    void OnEndDrag(const engine::PointerEventData&) override { heard.push_back("end"); }
};

class PointerEventsTest : public uitest::UiTest {
protected:
    void SetUp() override { canvas = &MakeCanvas(); }

    // A 200×200 button with a counter on its clicks.
    Button& MakeButton(Object& parent, const char* name, const engine::Rect& r, int& clicks) {
        Image& image = MakeImage(parent, name, r);
        auto* button = image.object().AddComponent<Button>();
        // The listener holds a reference to the caller's counter, which must therefore live as
        // long as the button can still be clicked.
        button->onClick.AddListener([&clicks] { ++clicks; });
        return *button;
    }

    // Press and release at one point, with no move between them, so a tap cannot turn into a drag.
    void Tap(glm::vec2 at, int pointerId = 0) {
        events().PointerDown(pointerId, at);
        events().PointerUp(pointerId, at);
    }

    static EventSystem& events() { return EventSystem::Current(); }

    engine::Canvas* canvas = nullptr;
};

TEST_F(PointerEventsTest, ClickNeedsTheReleaseOverThePressedObject) {
    int leftClicks = 0;
    int rightClicks = 0;
    MakeButton(canvas->object(), "left", {0, 0, 200, 200}, leftClicks);
    MakeButton(canvas->object(), "right", {300, 0, 200, 200}, rightClicks);

    Tap({100, 100});
    EXPECT_EQ(leftClicks, 1);

    // Pressed on the left, released on the right: neither.
    events().PointerDown(0, {100, 100});
    events().PointerUp(0, {400, 100});
    // Pressed on nothing, released on the left: neither.
    events().PointerDown(0, {250, 100});
    events().PointerUp(0, {100, 100});
    // Slid off and back on before the release: a click.
    events().PointerDown(0, {100, 100});
    // This is 300 px from the press, far past the drag threshold, yet the click survives: the test
    // gives these buttons no drag handler. DragThresholdTest shows the other outcome.
    events().PointerMove(0, {400, 100});
    events().PointerUp(0, {150, 150});

    // The plain tap and the slide back count; the two mismatched pairs in between add nothing.
    EXPECT_EQ(leftClicks, 2);
    EXPECT_EQ(rightClicks, 0);
}

TEST_F(PointerEventsTest, ClicksReachTheButtonThroughItsChildren) {
    int clicks = 0;
    Button& button = MakeButton(canvas->object(), "button", {0, 0, 200, 200}, clicks);
    MakeImage(button.object(), "icon", {50, 50, 100, 100});
    // The icon covers 50 to 150 on both axes, so this point hits the child, which has no click
    // handler of its own. The event has to climb to the button.
    Tap({100, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEventsTest, PointersAreTrackedApart) {
    int leftClicks = 0;
    int rightClicks = 0;
    MakeButton(canvas->object(), "left", {0, 0, 200, 200}, leftClicks);
    MakeButton(canvas->object(), "right", {300, 0, 200, 200}, rightClicks);

    // Both presses are held at once. With one shared record the second press would replace the
    // first, and the left release would no longer match.
    events().PointerDown(0, {100, 100});
    events().PointerDown(EventSystem::mousePointerId, {400, 100});
    events().PointerUp(0, {100, 100});
    events().PointerUp(EventSystem::mousePointerId, {400, 100});
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(rightClicks, 1);
}

TEST_F(PointerEventsTest, ACancelledPressDoesNotClick) {
    int clicks = 0;
    Button& button = MakeButton(canvas->object(), "button", {0, 0, 200, 200}, clicks);
    events().PointerDown(0, {100, 100});
    // Shows that the press had taken hold, so the later false comes from the cancel.
    EXPECT_TRUE(button.isPressed());
    events().PointerCancel(0);
    // The release finds no press left for this pointer, although it is over the same button.
    events().PointerUp(0, {100, 100});
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerEventsTest, ButtonTintsShowPressedAndGreyedStates) {
    int clicks = 0;
    Button& button = MakeButton(canvas->object(), "button", {0, 0, 200, 200}, clicks);
    Image& image = *button.object().GetComponent<Image>();

    events().PointerDown(0, {100, 100});
    EXPECT_EQ(image.tint, button.colours.pressed);
    events().PointerUp(0, {100, 100});
    EXPECT_EQ(image.tint, button.colours.normal);

    button.SetInteractable(false);
    // The tint follows SetInteractable at once, with no pointer event or frame step needed.
    EXPECT_EQ(image.tint, button.colours.disabled);
    Tap({100, 100});
    // Still the one click from the press and release above; the tap on the greyed button added
    // none.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image.tint, button.colours.disabled);

    button.SetInteractable(true);
    EXPECT_EQ(image.tint, button.colours.normal);
    Tap({100, 100});
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerEventsTest, NonInteractableOrDisabledButtonsDoNotClick) {
    int clicks = 0;
    Button& button = MakeButton(canvas->object(), "button", {0, 0, 200, 200}, clicks);
    button.SetInteractable(false);
    Tap({100, 100});
    // Still UI: the pointer must not reach what lies behind it.
    EXPECT_TRUE(events().IsPointerOverUI(0));
    // Interactable again, so that only the disabled component can stop the next click.
    button.SetInteractable(true);
    button.SetEnabled(false);
    Tap({100, 100});
    EXPECT_EQ(clicks, 0);
}

// Writes "<tag>:<event>" for every pointer and selection event it hears.
class EventRecorder : public engine::Component,
                      public engine::PointerDownHandler,
                      public engine::PointerUpHandler,
                      public engine::PointerClickHandler,
                      public engine::DragHandler,
                      public engine::SelectHandler {
public:
    EventRecorder(std::vector<std::string>* heard, std::string tag)
        : heard(heard), tag(std::move(tag)) {}

    // Each handler only notes its name, so a test can compare the whole sequence, order included,
    // with one vector.
    void OnPointerDown(const engine::PointerEventData&) override { Note("down"); }
    void OnPointerUp(const engine::PointerEventData&) override { Note("up"); }
    void OnPointerClick(const engine::PointerEventData&) override { Note("click"); }
    void OnInitializePotentialDrag(const engine::PointerEventData&) override { Note("potential"); }
    void OnBeginDrag(const engine::PointerEventData&) override { Note("begin"); }
    void OnDrag(const engine::PointerEventData&) override { Note("drag"); }
    void OnEndDrag(const engine::PointerEventData&) override { Note("end"); }
    void OnSelect() override { Note("select"); }
    void OnDeselect() override { Note("deselect"); }

private:
    void Note(const char* event) { heard->push_back(tag + ":" + event); }
    // Not owned. Recorders on several objects write to the same vector, which keeps the order of
    // events between objects as well as within one.
    std::vector<std::string>* heard;
    std::string tag;
};

// A panel with an item on it, both hearing every event.
class DestroyedWhileHeldTest : public PointerEventsTest {
protected:
    void SetUp() override {
        // Build needs the canvas that this call makes.
        PointerEventsTest::SetUp();
        Build();
    }

    // Also called again between cases, so it overwrites all three pointers. It leaves heard as it
    // is; the caller clears that.
    void Build() {
        panel = &MakeImage(canvas->object(), "panel", {0, 0, 600, 600}).object();
        panel->AddComponent<EventRecorder>(&heard, "panel");
        item = &MakeImage(*panel, "item", {100, 100, 200, 200}).object();
        itemRecorder = item->AddComponent<EventRecorder>(&heard, "item");
    }

    std::vector<std::string> heard;
    Object* panel = nullptr;
    Object* item = nullptr;
    // Kept so that a test can destroy the handler alone and leave its object and image in place.
    EventRecorder* itemRecorder = nullptr;
};

// No frame is stepped between the Destroy call and the taps, so the request by itself must silence
// the object. Each case presses the item, dooms something, optionally drags, releases, then taps
// again.
TEST_F(DestroyedWhileHeldTest, ThePressedObjectHearsNothingMoreFromTheRequestOn) {
    enum class Doomed { Item, ItemRecorder, Panel };
    struct Case {
        const char* what;
        Doomed doomed;
        bool dragged;  // moved past the threshold before the release
        // What a second tap on the same spot reaches, in the same frame.
        std::vector<std::string> nextTap;
    };
    // With the item gone the panel is hit directly. With only the recorder gone the item's image
    // is still there, but the events climb past it to the panel, so the sequence is the same. A
    // doomed panel takes the item with it and nothing is heard.
    const std::vector<std::string> panelTap = {"panel:potential", "panel:down", "panel:up",
                                               "panel:click"};
    const Case cases[] = {
        {"the item", Doomed::Item, false, panelTap},
        {"the item, dragged", Doomed::Item, true, panelTap},
        {"only its handler", Doomed::ItemRecorder, false, panelTap},
        {"only its handler, dragged", Doomed::ItemRecorder, true, panelTap},
        {"its parent", Doomed::Panel, false, {}},
        {"its parent, dragged", Doomed::Panel, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events().PointerDown(0, {200, 200});
        // The nearest handler takes the press: the panel beneath hears nothing.
        ASSERT_EQ(heard, (std::vector<std::string>{"item:potential", "item:down"}));
        heard.clear();
        switch (c.doomed) {
            case Doomed::Item:
                engine.Destroy(item);
                break;
            case Doomed::ItemRecorder:
                engine.Destroy(itemRecorder);
                break;
            case Doomed::Panel:
                engine.Destroy(panel);
                break;
        }
        if (c.dragged) {
            // 100 px from the press, well past the threshold; neither the item nor the panel may
            // hear a drag begin.
            events().PointerMove(0, {300, 200});
        }
        events().PointerUp(0, {200, 200});
        // The rest of the gesture is lost rather than handed to the panel, which never saw the
        // press. Only a new press may reach it.
        EXPECT_EQ(heard, std::vector<std::string>{});
        Tap({200, 200});
        EXPECT_EQ(heard, c.nextTap);
        heard.clear();
        // A fresh panel for the next case.
        engine.Destroy(panel);
        // Ends the frame so the old panel is gone before a new one takes its place. In the last
        // two cases the panel has been asked to go twice by now.
        Step();
        Build();
    }
}

TEST_F(DestroyedWhileHeldTest, ADoomedSelectionIsNoneAndHearsNoDeselect) {
    events().SetSelectedObject(item);
    engine.Destroy(item);
    // Already none in the same frame as the request, before the object is really removed.
    EXPECT_EQ(events().selectedObject(), nullptr);
    events().SetSelectedObject(panel);
    // There is no "item:deselect" between the two, although the selection moved on from the item.
    EXPECT_EQ(heard, (std::vector<std::string>{"item:select", "panel:select"}));
    EXPECT_EQ(events().selectedObject(), panel);
}

// Press stands for a click by a key (Enter in a form) and obeys the same rules.
TEST_F(PointerEventsTest, APressClicksOnlyAButtonThatCouldBeClicked) {
    // Each refused case turns off exactly one flag, so every condition is shown to block the click
    // by itself.
    const struct {
        const char* name;
        bool interactable;
        bool enabled;
        bool active;
        int clicks;
    } cases[] = {
        {"usable", true, true, true, 1},
        {"greyed", false, true, true, 0},
        {"disabled", true, false, true, 0},
        {"hidden", true, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int clicks = 0;
        Button& button = MakeButton(canvas->object(), c.name, {0, 0, 200, 200}, clicks);
        button.SetInteractable(c.interactable);
        button.SetEnabled(c.enabled);
        button.object().SetActive(c.active);
        // Called on the button directly, with no position involved, so buttons from earlier rounds
        // at the same place do not interfere.
        button.Press();
        EXPECT_EQ(clicks, c.clicks);
        // The button stays on the canvas after this round while its counter goes out of scope, so
        // it is hidden.
        button.object().SetActive(false);
    }
}

// One press has two receivers here: the button gets the click, while the drag climbs to the
// recorder on the panel. That lets the tests see one give way to the other.
class DragThresholdTest : public PointerEventsTest {
protected:
    // A draggable panel holding a button.
    void SetUp() override {
        PointerEventsTest::SetUp();
        Image& panel = MakeImage(canvas->object(), "panel", {0, 0, 600, 600});
        recorder = panel.object().AddComponent<DragRecorder>();
        button = &MakeButton(panel.object(), "button", {100, 100, 200, 200}, clicks);
    }

    DragRecorder* recorder = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(DragThresholdTest, SmallMovesStayAClick) {
    events().PointerDown(0, {200, 200});
    events().PointerMove(0, {209, 200});
    // The distance counts from the press, not along the path. Both points are 9 px from (200,
    // 200), under the threshold of 10, though the path between them adds nearly 13 px more.
    events().PointerMove(0, {200, 209});
    events().PointerUp(0, {200, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"potential"}));
}

TEST_F(DragThresholdTest, PassingTheThresholdStartsADragAndDropsTheClick) {
    events().PointerDown(0, {200, 200});
    // The square root of 36 + 64 is exactly 10, so reaching the threshold is enough. The button
    // lets go at this move, not at the release.
    events().PointerMove(0, {206, 208});  // 10 px from the press
    EXPECT_FALSE(button->isPressed());
    events().PointerMove(0, {250, 200});
    // Released at the very point of the press, over the button, and still no click: once begun,
    // the drag cannot turn back into one.
    events().PointerUp(0, {200, 200});
    EXPECT_EQ(clicks, 0);
    // The move that crosses the threshold sends both "begin" and a first "drag"; the second move
    // sends the other.
    EXPECT_EQ(recorder->heard,
              (std::vector<std::string>{"potential", "begin", "drag", "drag", "end"}));
}

TEST_F(DragThresholdTest, TheThresholdScalesWithTheScreen) {
    engine::Screen::SetResolution(540, 960);
    EXPECT_FLOAT_EQ(events().DragThresholdPixels(), 5.0f);
    events().PointerDown(0, {200, 200});
    // 5 px starts a drag at this resolution, where SmallMovesStayAClick allows 9 px on the
    // fixture's own screen.
    events().PointerMove(0, {205, 200});
    events().PointerUp(0, {205, 200});
    EXPECT_EQ(clicks, 0);
    // Entry 0 is "potential" from the press. at() throws if no second event came, instead of
    // reading past the end.
    EXPECT_EQ(recorder->heard.at(1), "begin");
}

}  // namespace
