/*
 * Queues real finger and mouse events and checks when a UIGraphicRaycastCatcher on a canvas keeps
 * them from pressing the world buttons behind it. Step applies the queued events, after which a
 * test reads the shared call log or the catcher's hit counts. Take empties the log, so each
 * comparison covers the calls since the previous one.
 */
#include <string>

#include <gtest/gtest.h>

#include "TouchScene.h"
#include "engine/ui/EventSystem.h"
#include "engine/util/Log.h"
#include "game/input/LayerMasks.h"
#include "game/input/UIGraphicRaycastCatcher.h"

namespace {

using touchtest::CallLog;
using touchtest::RecordingButton;
using touchtest::TouchScene;

constexpr int gui = LayerMasks::guiLayerIndex;

// A panel over the bottom of the screen with a world control behind it, and one in the open.
const engine::Rect panel{0, 0, 1080, 500};
const glm::vec2 underPanelAt{540, 250};
// With y at 1400 this point is clear of the panel, which ends at 500, while y 250 above lies
// inside it.
const glm::vec2 openAt{540, 1400};

class UiCatcherTest : public TouchScene {
protected:
    // Sliding writes to the same log as the buttons, so an empty log also shows that the sliding
    // object received no call.
    UiCatcherTest() {
        Button("UnderPanel", gui, underPanelAt);
        Button("Open", gui, openAt);
        Sliding();
    }
};

TEST_F(UiCatcherTest, ATouchThatBeganOverUiNeverPressesTheWorld) {
    UiCanvas({panel});
    Down(0, underPanelAt);
    Step();
    EXPECT_TRUE(controller->activeTouches.empty());
    Move(0, openAt);
    // The second frame would expose a press picked up late, while the finger rests over Open.
    Step(2);
    Up(0, openAt);
    Step(2);
    EXPECT_EQ(Take(), CallLog{});
    EXPECT_TRUE(controller->activeTouches.empty());

    // The same finger id over the world afterwards is counted afresh.
    Down(0, openAt);
    Step();
    EXPECT_EQ(Take(), (CallLog{"Open:SetMouseSource", "Open:Clicked"}));
}

TEST_F(UiCatcherTest, AMousePressOverUiPressesNothingAndItsReleaseDoesNothing) {
    UiCanvas({panel});
    MouseDown(underPanelAt);
    Step();
    MouseUp(underPanelAt);
    Step();
    EXPECT_EQ(Take(), CallLog{});

    // A new press in the open shows that the swallowed one left nothing behind that blocks the
    // mouse.
    MouseDown(openAt);
    Step();
    EXPECT_EQ(Take(), (CallLog{"Open:SetMouseSource", "Open:Clicked"}));
}

TEST_F(UiCatcherTest, WithoutACatcherUiDoesNotShieldTheWorld) {
    UiPanel({panel});
    Down(0, underPanelAt);
    MouseDown(underPanelAt);
    Step();
    // Confirms that the event system does see the panel, so the presses below get through for want
    // of a catcher and not because the panel was missed.
    ASSERT_TRUE(engine::EventSystem::Current().IsPointerOverUI(0));
    // The finger and the mouse each hold it.
    EXPECT_EQ(Take(), (CallLog{"UnderPanel:SetMouseSource", "UnderPanel:Clicked",
                               "UnderPanel:SetMouseSource", "UnderPanel:Clicked"}));
}

// The finger goes down in the open and is then dragged over the panel. The log must still show one
// press and one UnSelected, so UI met during a hold neither swallows the touch nor starts a second
// press.
TEST_F(UiCatcherTest, AHeldFingerIsNotAskedAboutUiAgain) {
    UiCanvas({panel});
    Down(0, openAt);
    Step();
    Move(0, underPanelAt);
    Step();
    Up(0, underPanelAt);
    Step();
    EXPECT_EQ(Take(), (CallLog{"Open:SetMouseSource", "Open:Clicked", "Open:UnSelected"}));
}

TEST_F(UiCatcherTest, EachPointerKeepsTheCountOfItsLatestHitTest) {
    // Two images over the left half of the panel, one over the right.
    UIGraphicRaycastCatcher& catcher = UiCanvas({panel, {0, 0, 540, 500}});
    EXPECT_EQ(UIGraphicRaycastCatcher::instance.Get(), &catcher);
    Down(3, {200, 250});
    Down(7, {800, 250});
    Down(150, {200, 250});  // beyond the recorded ids
    MouseDown({200, 250});
    Step();
    // The point (200, 250) lies in both images and counts 2; (800, 250) lies only in the
    // full-width one and counts 1.
    EXPECT_EQ(catcher.pointerIdToNumberOfHits[3], 2);
    EXPECT_EQ(catcher.pointerIdToNumberOfHits[7], 1);
    EXPECT_EQ(catcher.mouseNumberOfUIHits, 2);
    EXPECT_FALSE(UIGraphicRaycastCatcher::PointerNotTouchingUI(3));
    EXPECT_FALSE(UIGraphicRaycastCatcher::MouseNotTouchingUI());
    // Finger 150 is over two images, yet an id outside the recorded range reads as not touching,
    // and so does a negative one.
    EXPECT_TRUE(UIGraphicRaycastCatcher::PointerNotTouchingUI(150));
    EXPECT_TRUE(UIGraphicRaycastCatcher::PointerNotTouchingUI(-2));
    // Zero in the other slots shows that the touch with id 150 was not recorded under some other
    // id.
    for (int id = 0; id < UIGraphicRaycastCatcher::pointerIdCount; ++id) {
        if (id != 3 && id != 7) {
            EXPECT_EQ(catcher.pointerIdToNumberOfHits[static_cast<std::size_t>(id)], 0) << id;
        }
    }

    // Finger 7 slides off the panel; finger 3 lifts over it and keeps its count.
    Move(7, openAt);
    Up(3, {200, 250});
    MouseMove(openAt);
    Step();
    // Each hit test replaces the count instead of adding to it, so finger 7 drops from 1 to 0.
    EXPECT_EQ(catcher.pointerIdToNumberOfHits[7], 0);
    EXPECT_EQ(catcher.pointerIdToNumberOfHits[3], 2);
    EXPECT_EQ(catcher.mouseNumberOfUIHits, 0);
    EXPECT_TRUE(UIGraphicRaycastCatcher::MouseNotTouchingUI());
}

TEST_F(UiCatcherTest, TheLatestCatcherIsTheOneAsked) {
    // The first canvas is hit-tested first and finds nothing; the second finds the panel.
    UiCanvas({}, 1);
    // Creating the second catcher takes over instance. Were the first still asked, its empty
    // canvas would let the press reach UnderPanel.
    UIGraphicRaycastCatcher& second = UiCanvas({panel});
    EXPECT_EQ(UIGraphicRaycastCatcher::instance.Get(), &second);
    Down(0, underPanelAt);
    Step();
    EXPECT_EQ(second.pointerIdToNumberOfHits[0], 1);
    EXPECT_EQ(Take(), CallLog{});
}

TEST_F(UiCatcherTest, ACatcherOffTheCanvasSaysSoAndShieldsNothing) {
    UiPanel({panel});
    engine::LogCapture logs;
    // The error is logged while the component is being added, so the capture has to exist before
    // this line and no Step is needed.
    engine.CreateObject("Stray").AddComponent<UIGraphicRaycastCatcher>();
    EXPECT_TRUE(logs.ContainsError("no Canvas"));
    Down(0, underPanelAt);
    Step();
    EXPECT_EQ(Take(), (CallLog{"UnderPanel:SetMouseSource", "UnderPanel:Clicked"}));
}

TEST_F(UiCatcherTest, ADisabledCatcherStopsCounting) {
    UIGraphicRaycastCatcher& catcher = UiCanvas({panel});
    catcher.SetEnabled(false);
    Down(0, underPanelAt);
    Step();
    EXPECT_EQ(catcher.pointerIdToNumberOfHits[0], 0);
    EXPECT_EQ(Take(), (CallLog{"UnderPanel:SetMouseSource", "UnderPanel:Clicked"}));
}

}  // namespace
