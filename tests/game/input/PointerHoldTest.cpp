/*
 * Checks how a pointer holds a button from press to release, by comparing the calls that recording
 * buttons receive with an expected list. A test places buttons, scripts finger or mouse input,
 * runs frames with Step, and reads the calls through Take, which also empties the list so that the
 * next check sees only new ones. Input has to be given before the Step that should see it. The
 * controller keeps finger records in activeTouches and the mouse's in mouseClick, and both name
 * the held button in buttonSelected.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "TouchScene.h"
#include "engine/util/Log.h"
#include "game/camera/CutSceneCamera.h"
#include "game/input/LayerMasks.h"

namespace {

using touchtest::CallLog;
using touchtest::RecordingButton;
using touchtest::TouchScene;

constexpr int gui = LayerMasks::guiLayerIndex;

// Pixel positions on a 1080 by 1920 screen. No test places anything at emptyAt, so a press there
// hits no shape.
const glm::vec2 aAt{270, 1500};
const glm::vec2 bAt{810, 1500};
const glm::vec2 cAt{540, 600};
const glm::vec2 emptyAt{540, 1000};

using HoldTest = TouchScene;

TEST_F(HoldTest, TwoFingersHoldOneObjectEachAndLiftingOneReleasesOnlyItsOwn) {
    Button("A", gui, aAt);
    Button("B", gui, bAt);
    Down(0, aAt);
    Down(1, bAt);
    Step();
    EXPECT_EQ(Take(), (CallLog{"A:SetMouseSource", "A:Clicked", "B:SetMouseSource", "B:Clicked"}));

    Up(1, bAt);
    Step();
    // B is lifted right over itself but gets no Released, because its useCollider was left unset.
    EXPECT_EQ(Take(), CallLog{"B:UnSelected"});
    ASSERT_EQ(controller->activeTouches.size(), 1u);
    EXPECT_EQ(controller->activeTouches[0]->touch.fingerId, 0);

    Step(3);
    EXPECT_EQ(Take(), CallLog{});
    Up(0, aAt);
    Step();
    EXPECT_EQ(Take(), CallLog{"A:UnSelected"});
}

TEST_F(HoldTest, FingersLiftedInACutSceneStayRecordedUntilTheirIdTouchesAgain) {
    Button("A", gui, aAt);
    Button("B", gui, bAt);
    Down(0, aAt);
    Step();
    Take();

    CutSceneCamera::inCutscene = true;
    // The lift is ignored during the cut scene, so finger 0 keeps its record and its hold on A
    // even after the flag is cleared.
    Up(0, aAt);
    Down(1, bAt);  // a press during the flight reaches nothing
    Step();
    Up(1, bAt);
    Step(2);
    CutSceneCamera::inCutscene = false;
    Step(2);
    EXPECT_EQ(Take(), CallLog{});
    ASSERT_EQ(controller->activeTouches.size(), 1u);
    EXPECT_EQ(controller->activeTouches[0]->touch.fingerId, 0);

    // The stale hold ends before the new press starts.
    Down(0, bAt);
    Step();
    EXPECT_EQ(Take(), (CallLog{"A:UnSelected", "B:SetMouseSource", "B:Clicked"}));
    // Still one record, now at bAt: the new press replaced the old record of finger 0 instead of
    // adding a second.
    ASSERT_EQ(controller->activeTouches.size(), 1u);
    EXPECT_EQ(controller->activeTouches[0]->touch.position, bAt);
}

TEST_F(HoldTest, TheMouseIgnoresPressesAndReleasesDuringACutScene) {
    Button("A", gui, aAt);
    Button("B", gui, bAt);
    MouseDown(aAt);
    Step();
    Take();

    CutSceneCamera::inCutscene = true;
    MouseUp(aAt);
    Step();
    MouseDown(bAt);
    Step();
    MouseUp(bAt);
    Step();
    CutSceneCamera::inCutscene = false;
    Step();
    EXPECT_EQ(Take(), CallLog{});
    // The mouse button has been up since the flight, yet A is still held because no release was
    // handled.
    EXPECT_EQ(NameOf(controller->mouseClick->buttonSelected.Get()), "A");

    // The next press releases the hold the flight left open.
    MouseDown(bAt);
    Step();
    EXPECT_EQ(Take(), (CallLog{"A:UnSelected", "B:SetMouseSource", "B:Clicked"}));
}

// ---- A held object destroyed ----

struct HeldDestroyCase {
    const char* name;
    bool mouse;
    bool wholeObject;  // else only its clickable
    // 0: destroyed now; otherwise a delay that has not run out by the release.
    float delay;
    // True runs one frame between the destroy request and the release; false puts both in the same
    // frame.
    bool releasedAFrameLater;
    CallLog end;
};

void PrintTo(const HeldDestroyCase& c, std::ostream* out) {
    *out << c.name;
}

class DestroyedWhileHeldTest : public TouchScene,
                               public ::testing::WithParamInterface<HeldDestroyCase> {};

TEST_P(DestroyedWhileHeldTest, CountsAsNoneFromTheRequestOn) {
    const HeldDestroyCase& c = GetParam();
    RecordingButton& a = Button("A", gui, aAt);
    // With a collider, a lift over a live button gives Released and UnSelected, so an empty list
    // at the end proves that the destroyed one was skipped.
    a.useCollider = true;
    c.mouse ? MouseDown(aAt) : Down(0, aAt);
    Step();
    Take();
    if (c.wholeObject) {
        engine.Destroy(&a.object(), c.delay);
    } else {
        engine.Destroy(&a, c.delay);
    }
    if (c.releasedAFrameLater) {
        Step();
    }
    c.mouse ? MouseUp(aAt) : Up(0, aAt);
    Step();
    EXPECT_EQ(Take(), c.end);
    EXPECT_TRUE(controller->activeTouches.empty());
    EXPECT_EQ(controller->mouseClick->buttonSelected, nullptr);
}

// With no delay the list is empty in all six cases, whether the object goes or only its clickable.
// With a delay of 5 the button is still alive at the release and gets both calls. The case names
// become test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Pointers, DestroyedWhileHeldTest,
    ::testing::Values(
        HeldDestroyCase{"FingerObjectGoneBeforeTheRelease", false, true, 0.0f, true, {}},
        HeldDestroyCase{"MouseObjectGoneBeforeTheRelease", true, true, 0.0f, true, {}},
        // Requested in the frame of the release, before the controller reads it.
        HeldDestroyCase{"FingerObjectPendingAtTheRelease", false, true, 0.0f, false, {}},
        HeldDestroyCase{"MouseObjectPendingAtTheRelease", true, true, 0.0f, false, {}},
        HeldDestroyCase{"FingerClickablePendingAtTheRelease", false, false, 0.0f, false, {}},
        HeldDestroyCase{"MouseClickablePendingAtTheRelease", true, false, 0.0f, false, {}},
        // A delayed destroy leaves it held until its time comes.
        HeldDestroyCase{
            "FingerDelayNotRunOut", false, true, 5.0f, true, {"A:Released", "A:UnSelected"}},
        HeldDestroyCase{
            "MouseDelayNotRunOut", true, false, 5.0f, false, {"A:Released", "A:UnSelected"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HoldTest, APressPassesThroughAnObjectWhoseDestroyIsPending) {
    // The last argument is the depth: Front at 5 hides Behind at 10 for as long as it is alive.
    Button("Behind", gui, aAt, 10.0f);
    for (const bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "mouse" : "finger");
        // What a press in the next frame calls, its release left out.
        auto press = [&] {
            mouse ? MouseDown(aAt) : Down(0, aAt);
            Step();
            const CallLog pressed = Take();
            // The lift frees the pointer for the next press; its calls are dropped so that each
            // comparison sees a press alone.
            mouse ? MouseUp(aAt) : Up(0, aAt);
            Step();
            Take();
            return pressed;
        };
        RecordingButton& front = Button("Front", gui, aAt, 5.0f);
        EXPECT_EQ(press(), (CallLog{"Front:SetMouseSource", "Front:Clicked"}));
        // Pressed in the frame its destroy was requested in.
        engine.Destroy(&front.object());
        EXPECT_EQ(press(), (CallLog{"Behind:SetMouseSource", "Behind:Clicked"}));
    }
}

// ---- How a hold ends ----

struct ReleaseCase {
    const char* name;
    bool mouse;
    bool follows;      // the object is dragged along with the pointer
    bool useCollider;  // GetCollider gives its box
    CallLog end;
};

void PrintTo(const ReleaseCase& c, std::ostream* out) {
    *out << c.name;
}

class ReleaseTest : public TouchScene, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseTest, TheReleaseRayDecidesBetweenReleasedAndUnSelected) {
    const ReleaseCase& c = GetParam();
    RecordingButton& plate = Button("Plate", gui, aAt);
    plate.useCollider = c.useCollider;
    plate.followPointer = c.follows;
    const glm::vec2 away{aAt.x, aAt.y - 500};

    c.mouse ? MouseDown(aAt) : Down(0, aAt);
    Step();
    for (int i = 1; i <= 5; ++i) {
        // Moves 100 pixels per frame, with y going 1400, 1300 and so on down to 1000, so a
        // following plate is carried along step by step.
        const glm::vec2 at = aAt + (away - aAt) * (static_cast<float>(i) / 5);
        c.mouse ? MouseMove(at) : Move(0, at);
        Step();
    }
    Step(2);
    EXPECT_EQ(Take(), (CallLog{"Plate:SetMouseSource", "Plate:Clicked"}));
    c.mouse ? MouseUp(away) : Up(0, away);
    Step();
    EXPECT_EQ(Take(), c.end);
}

// The plate starts at y 1500 and the pointer lifts at 1000. Dragged by a finger, the plate sits at
// 1000 while the ray goes through 1500, so it misses and only UnSelected follows; a plate left at
// 1500 is hit and gets Released first. For the mouse the ray goes through 1000, which swaps the
// two results. In the last two cases the ray runs through the plate as well, but without a
// collider it gets no Released.
INSTANTIATE_TEST_SUITE_P(
    Rays, ReleaseTest,
    ::testing::Values(
        // A finger's release ray runs through where it went down.
        ReleaseCase{"DraggedByFinger", false, true, true, {"Plate:UnSelected"}},
        ReleaseCase{
            "LeftBehindByFinger", false, false, true, {"Plate:Released", "Plate:UnSelected"}},
        // The mouse's runs through where it is at the release.
        ReleaseCase{"DraggedByMouse", true, true, true, {"Plate:Released", "Plate:UnSelected"}},
        ReleaseCase{"LeftBehindByMouse", true, false, true, {"Plate:UnSelected"}},
        ReleaseCase{"NoColliderFinger", false, false, false, {"Plate:UnSelected"}},
        ReleaseCase{"NoColliderMouse", true, true, false, {"Plate:UnSelected"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HoldTest, AClickInConsecutiveFramesPressesThenReleases) {
    RecordingButton& a = Button("A", gui, aAt);
    a.useCollider = true;
    MouseDown(aAt);
    // Both events are given before the first Step, which delivers only the press; the release
    // arrives in the second Step with no further input.
    MouseUp(aAt);
    Step();
    EXPECT_EQ(Take(), (CallLog{"A:SetMouseSource", "A:Clicked"}));
    Step();
    EXPECT_EQ(Take(), (CallLog{"A:Released", "A:UnSelected"}));
    EXPECT_EQ(controller->mouseClick->buttonSelected.Get(), nullptr);
    // A release with nothing held calls nothing.
    Step();
    // There is no sliding controller in this scene, so a press on empty space selects nothing and
    // its lift has nothing to call.
    MouseDown(emptyAt);
    Step();
    MouseUp(emptyAt);
    Step();
    EXPECT_EQ(Take(), CallLog{});
}

// ---- Handing a hold on, letting go of all ----

TEST_F(HoldTest, ReCastHandsTheHoldToWhatIsUnderTheFingerAndKeepsItOverEmptySpace) {
    RecordingButton& a = Button("A", gui, aAt);
    Button("B", gui, bAt);
    Box("Plain", gui, cAt);
    Sliding();  // empty space must not fall back to it
    Down(0, aAt);
    Step();
    Take();
    const auto finger = controller->GetTouch(0);
    ASSERT_NE(finger, nullptr);
    ASSERT_EQ(a.mouseSource, finger);

    Move(0, bAt);
    Step();
    // ReCast aims at where the finger is now, not where it went down, and ends A's hold before B's
    // begins.
    a.mouseSource->ReCast();
    EXPECT_EQ(Take(), (CallLog{"A:UnSelected", "B:SetMouseSource", "B:Clicked"}));

    Move(0, emptyAt);
    Step();
    finger->ReCast();
    EXPECT_EQ(Take(), CallLog{});
    EXPECT_EQ(NameOf(finger->buttonSelected.Get()), "B");

    Move(0, cAt);
    Step();
    finger->ReCast();
    // A shape without a clickable does end the hold, unlike empty space, but the finger stays
    // tracked until it lifts.
    EXPECT_EQ(Take(), CallLog{"B:UnSelected"});
    EXPECT_EQ(finger->buttonSelected.Get(), nullptr);
    EXPECT_EQ(controller->GetTouch(0), finger);

    Up(0, cAt);
    Step();
    EXPECT_EQ(Take(), CallLog{});
    EXPECT_TRUE(controller->activeTouches.empty());
}

TEST_F(HoldTest, RemoveAllFingersReleasesOldestFirstAndForgetsThem) {
    Button("A", gui, aAt);
    Button("B", gui, bAt);
    Button("C", gui, cAt);
    // The ids go down in the order 2, 0, 1, so a release by age (A, B, C) differs from one by id
    // (B, C, A).
    Down(2, aAt);
    Step();
    Down(0, bAt);
    Step();
    Down(1, cAt);
    Step();
    Take();

    controller->RemoveAllFingers();
    EXPECT_EQ(Take(), (CallLog{"A:UnSelected", "B:UnSelected", "C:UnSelected"}));
    EXPECT_TRUE(controller->activeTouches.empty());
    EXPECT_EQ(controller->IndexOfTouch(2), -1);

    // The fingers are still down at this point; lifting them now must find no record and call
    // nothing.
    Up(0, bAt);
    Up(1, cAt);
    Up(2, aAt);
    Step(2);
    EXPECT_EQ(Take(), CallLog{});
}

// ---- What a held object reads from its source ----

TEST_F(HoldTest, AHeldFingerReportsWhereItIsNowAndHowFastItMoves) {
    RecordingButton& a = Button("A", gui, aAt);
    Down(4, aAt);
    Step();
    const auto finger = controller->GetTouch(4);
    ASSERT_NE(finger, nullptr);
    ASSERT_EQ(a.mouseSource, finger);
    Move(4, aAt + glm::vec2(30, 40));
    // Moving (30, 40) pixels in a frame of 0.1 gives the speed of (300, 400) checked below.
    Step(1, 0.1f);

    const MouseSource& source = *finger;
    const glm::vec2 now = aAt + glm::vec2(30, 40);
    EXPECT_EQ(source.PixelPos(), now);
    EXPECT_EQ(source.NormPos(), now / glm::vec2(1080, 1920));
    const engine::Ray expected = camera->ScreenPointToRay(now);
    EXPECT_EQ(source.WorldRay().origin, expected.origin);
    EXPECT_EQ(source.WorldRay().direction, expected.direction);
    const glm::vec2 speed = finger->MouseSpeed();
    EXPECT_NEAR(speed.x, 300.0f, 1e-2f);
    EXPECT_NEAR(speed.y, 400.0f, 1e-2f);

    // The record of the press itself is kept as it was.
    EXPECT_EQ(finger->touch.position, aAt);
    EXPECT_EQ(finger->downWorldRay.direction, camera->ScreenPointToRay(aAt).direction);
    Step();
    EXPECT_EQ(finger->MouseSpeed(), glm::vec2(0.0f));  // held still
}

TEST_F(HoldTest, TheMouseReportsWhereItIsNow) {
    RecordingButton& a = Button("A", gui, aAt);
    MouseDown(aAt);
    Step();
    ASSERT_EQ(a.mouseSource, controller->mouseClick);
    const glm::vec2 now{108, 480};
    MouseMove(now);
    Step();
    const MouseSource& source = *controller->mouseClick;
    EXPECT_EQ(source.PixelPos(), now);
    EXPECT_EQ(source.NormPos(), glm::vec2(0.1f, 0.25f));
    EXPECT_EQ(source.WorldRay().direction, camera->ScreenPointToRay(now).direction);
}

TEST_F(HoldTest, WithoutAMainCameraPressesHitNothingAndSaySo) {
    Button("A", gui, aAt);
    Sliding();
    camera->isMainCamera = false;
    camera->SetEnabled(false);
    engine::LogCapture logs;
    Down(0, aAt);
    Step();
    EXPECT_TRUE(logs.ContainsError("no main camera"));
    // Nothing is hit, so the press falls to empty space.
    EXPECT_EQ(Take(), (CallLog{"Sliding:SetMouseSource", "Sliding:Clicked"}));
}

}  // namespace
