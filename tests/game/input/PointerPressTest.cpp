/*
 * Checks what a single press reaches and what it calls, with finger and mouse. PressScene does a
 * press or a lift in one frame each, and Held tells what was picked up. A press goes to the
 * nearest shape on a clickable layer; if it hits none, it falls to the sliding controller, unless
 * the current zoom spot forbids it. The source is handed over before Clicked, which the call list
 * and a flag on the button both show. The zoom spot is static state of CameraTableZoom, so a test
 * sets it before pressing.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TouchScene.h"
#include "game/camera/CameraTableZoom.h"
#include "game/camera/ZoomSpot.h"
#include "game/input/ButtonEvent.h"
#include "game/input/LayerMasks.h"

namespace {

using touchtest::CallLog;
using touchtest::RecordingSliding;
using touchtest::TouchScene;

enum class Pointer { Finger, Mouse };

std::string PointerName(Pointer p) {
    return p == Pointer::Finger ? "Finger" : "Mouse";
}

// Lets Google Test print the pointer by name in failures instead of its raw value.
void PrintTo(Pointer p, std::ostream* out) {
    *out << PointerName(p);
}

// Presses and lets go at the same point, one frame each.
class PressScene : public TouchScene {
protected:
    // The finger has id 0 throughout, which Held relies on to find its record.
    void Press(Pointer pointer, glm::vec2 at) {
        pointer == Pointer::Finger ? Down(0, at) : MouseDown(at);
        Step();
    }
    void Lift(Pointer pointer, glm::vec2 at) {
        pointer == Pointer::Finger ? Up(0, at) : MouseUp(at);
        Step();
    }
    // What the pointer holds after its press.
    ClickableButton* Held(Pointer pointer) const {
        // The mouse record is there even when nothing is held, while a finger's is dropped at the
        // lift, so that lookup can come back empty.
        if (pointer == Pointer::Mouse) {
            return controller->mouseClick->buttonSelected.Get();
        }
        const auto record = controller->GetTouch(0);
        return record ? record->buttonSelected.Get() : nullptr;
    }
};

TEST(LayerMasksTest, MasksAreTheirLayersBits) {
    EXPECT_EQ(LayerMasks::guiLayerIndex, 8);
    EXPECT_EQ(LayerMasks::foodPointLayerIndex, 9);
    EXPECT_EQ(LayerMasks::customerLayerIndex, 10);
    // Each single mask is 1 shifted by the layer index, so layer 8 gives 256. The combined masks
    // are sums: 512 + 1024 = 1536 for food points and customers, 256 + 1024 = 1280 for gui and
    // customers. Food points are missing from the second, so presses pass through them.
    EXPECT_EQ(LayerMasks::guiLayerMask, 256);
    EXPECT_EQ(LayerMasks::foodPointLayerMask, 512);
    EXPECT_EQ(LayerMasks::customerLayerMask, 1024);
    EXPECT_EQ(LayerMasks::canRecieveFoodPlatesMask, 1536);
    EXPECT_EQ(LayerMasks::clickableMask, 1280);
}

// ---- What a press reaches ----

const glm::vec2 customerAt{270, 1500};
const glm::vec2 controlAt{810, 1500};
const glm::vec2 foodPointAt{270, 900};      // a food point in front of a world control
const glm::vec2 loneFoodPointAt{810, 900};  // a food point with nothing behind it
const glm::vec2 defaultLayerAt{540, 400};
const glm::vec2 plainBoxAt{540, 1200};  // a world control without a clickable

struct ReachCase {
    const char* name;
    glm::vec2 at;
    const char* pressed;  // the label that gets SetMouseSource and Clicked; "" for none
};

void PrintTo(const ReachCase& c, std::ostream* out) {
    *out << c.name;
}

class PressReachTest : public PressScene,
                       public ::testing::WithParamInterface<std::tuple<ReachCase, Pointer>> {
protected:
    PressReachTest() {
        // Google Test builds the fixture anew for each case, so all targets stand in every scene
        // and a case only picks where to press.
        Button("Customer", LayerMasks::customerLayerIndex, customerAt);
        Button("Control", LayerMasks::guiLayerIndex, controlAt);
        // At depth 5 this is nearer than Behind at the same spot, so only the layer mask lets the
        // press reach Behind.
        Button("FoodPoint", LayerMasks::foodPointLayerIndex, foodPointAt, 5.0f);
        Button("Behind", LayerMasks::guiLayerIndex, foodPointAt);
        Button("LoneFoodPoint", LayerMasks::foodPointLayerIndex, loneFoodPointAt);
        Button("DefaultLayer", 0, defaultLayerAt);
        Box("Plain", LayerMasks::guiLayerIndex, plainBoxAt);
        Sliding();
    }
};

TEST_P(PressReachTest, APressReachesTheClickableLayersOnly) {
    const auto& [c, pointer] = GetParam();
    Press(pointer, c.at);
    const std::string label = c.pressed;
    const CallLog pressed =
        label.empty() ? CallLog{} : CallLog{label + ":SetMouseSource", label + ":Clicked"};
    EXPECT_EQ(Take(), pressed);
    // Only the finger has its record in activeTouches; the mouse's is mouseClick.
    if (pointer == Pointer::Finger) {
        // Every press that hits a shape or falls to the sliding controller is tracked.
        EXPECT_EQ(controller->activeTouches.size(), 1u);
    }
    EXPECT_EQ(NameOf(Held(pointer)), label);

    Lift(pointer, c.at);
    // The lift is over the same spot, but no button here sets useCollider, so UnSelected comes
    // without Released.
    EXPECT_EQ(Take(), label.empty() ? CallLog{} : CallLog{label + ":UnSelected"});
    EXPECT_TRUE(controller->activeTouches.empty());
}

// Six spots times two pointers make twelve tests, with names like CustomerFinger. ThroughFoodPoint
// and LoneFoodPointIsEmptySpace differ in what stands behind the food point: a control or nothing.
INSTANTIATE_TEST_SUITE_P(
    Layers, PressReachTest,
    ::testing::Combine(
        ::testing::Values(ReachCase{"Customer", customerAt, "Customer"},
                          ReachCase{"WorldControl", controlAt, "Control"},
                          ReachCase{"ThroughFoodPoint", foodPointAt, "Behind"},
                          ReachCase{"LoneFoodPointIsEmptySpace", loneFoodPointAt, "Sliding"},
                          ReachCase{"DefaultLayerIsEmptySpace", defaultLayerAt, "Sliding"},
                          // The hit stops the ray: the sliding controller is not pressed either.
                          ReachCase{"ShapeWithoutClickable", plainBoxAt, ""}),
        ::testing::Values(Pointer::Finger, Pointer::Mouse)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + PointerName(std::get<1>(info.param));
    });

// ---- Empty space ----

enum class Spot { None, AllowsZoomOut, Blocks };

struct EmptySpaceCase {
    const char* name;
    bool sliding;
    // None leaves the current spot unset; the other two create one and differ only in
    // clickOutsideToZoomOut.
    Spot spot;
    bool slidingPressed;
};

void PrintTo(const EmptySpaceCase& c, std::ostream* out) {
    *out << c.name;
}

class EmptySpaceTest : public PressScene,
                       public ::testing::WithParamInterface<std::tuple<EmptySpaceCase, Pointer>> {};

TEST_P(EmptySpaceTest, APressOnEmptySpaceHoldsTheSlidingControllerUnlessASpotForbidsIt) {
    const auto& [c, pointer] = GetParam();
    if (c.sliding) {
        Sliding();
    }
    if (c.spot != Spot::None) {
        auto* spot = engine.CreateObject("Spot").AddComponent<ZoomSpot>();
        spot->clickOutsideToZoomOut = c.spot == Spot::AllowsZoomOut;
        CameraTableZoom::currentZoomSpot = engine::Ref(spot);
    }
    const glm::vec2 empty{540, 960};
    Press(pointer, empty);
    const CallLog pressed{"Sliding:SetMouseSource", "Sliding:Clicked"};
    EXPECT_EQ(Take(), c.slidingPressed ? pressed : CallLog{});
    if (pointer == Pointer::Finger) {
        // A press that selects nothing on empty space leaves the finger untracked.
        EXPECT_EQ(controller->activeTouches.size(), c.slidingPressed ? 1u : 0u);
    }
    // The lift of an untracked finger finds nothing to release.
    Lift(pointer, empty);
    EXPECT_EQ(Take(), c.slidingPressed ? CallLog{"Sliding:UnSelected"} : CallLog{});
}

// Two separate reasons leave the press without a target: a spot that blocks it although the
// controller exists, and a scene that has no controller at all.
INSTANTIATE_TEST_SUITE_P(
    Spots, EmptySpaceTest,
    ::testing::Combine(::testing::Values(EmptySpaceCase{"NoSpot", true, Spot::None, true},
                                         EmptySpaceCase{"SpotAllowingZoomOut", true,
                                                        Spot::AllowsZoomOut, true},
                                         EmptySpaceCase{"BlockingSpot", true, Spot::Blocks, false},
                                         EmptySpaceCase{"NoSliding", false, Spot::None, false}),
                       ::testing::Values(Pointer::Finger, Pointer::Mouse)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + PointerName(std::get<1>(info.param));
    });

using ZoomSpotTest = PressScene;

TEST_F(ZoomSpotTest, ABlockingSpotStopsCountingOnceItIsGone) {
    RecordingSliding& sliding = Sliding();
    // clickOutsideToZoomOut keeps its default, with which the spot blocks, as the first check
    // confirms.
    auto* spot = engine.CreateObject("Spot").AddComponent<ZoomSpot>();
    CameraTableZoom::currentZoomSpot = engine::Ref(spot);
    EXPECT_FALSE(CameraTableZoom::CanReleaseOnClickOutside());
    engine.Destroy(&spot->object());
    // The static reference is not cleared by the test; after this frame it counts as no spot, so a
    // press may reach the sliding controller again.
    Step();
    EXPECT_TRUE(CameraTableZoom::CanReleaseOnClickOutside());
    Press(Pointer::Finger, {540, 960});
    EXPECT_EQ(Held(Pointer::Finger), &sliding);
}

// ---- The press itself ----

class PressOrderTest : public PressScene, public ::testing::WithParamInterface<Pointer> {};

TEST_P(PressOrderTest, TheSourceIsHandedOverBeforeClicked) {
    auto& customer = Button("Customer", LayerMasks::customerLayerIndex, customerAt);
    Press(GetParam(), customerAt);
    EXPECT_EQ(Take(), (CallLog{"Customer:SetMouseSource", "Customer:Clicked"}));
    // The list shows the order of the calls; this shows that the source was already readable
    // inside Clicked.
    EXPECT_TRUE(customer.sourceSetWhenClicked);
    // Taken before the lift, since the controller then drops the finger's record. The cast gives
    // both branches a common pointer type.
    const MouseSource* expected = GetParam() == Pointer::Mouse
                                      ? static_cast<MouseSource*>(controller->mouseClick.get())
                                      : controller->GetTouch(0).get();
    EXPECT_EQ(customer.mouseSource.get(), expected);

    // The source stays with the object after the release.
    Lift(GetParam(), customerAt);
    EXPECT_EQ(customer.mouseSource.get(), expected);
}

INSTANTIATE_TEST_SUITE_P(Pointers, PressOrderTest,
                         ::testing::Values(Pointer::Finger, Pointer::Mouse),
                         [](const auto& info) { return PointerName(info.param); });

struct ButtonEventCase {
    const char* name;
    bool once;
    int runsAfterThreePresses;
};

void PrintTo(const ButtonEventCase& c, std::ostream* out) {
    *out << c.name;
}

// The target of a configured action, as a scene would bind one.
class RunCounter : public engine::Component {
public:
    void Count() { ++runs; }
    int runs = 0;
};

class ButtonEventTest : public PressScene, public ::testing::WithParamInterface<ButtonEventCase> {};

TEST_P(ButtonEventTest, ActionsRunOnEachPressOrOnlyTheFirst) {
    // ButtonEvent is itself the clickable, so adding it is enough to make a plain box pressable.
    auto* button = Box("Door", LayerMasks::guiLayerIndex, controlAt).AddComponent<ButtonEvent>();
    button->once = GetParam().once;
    auto* counter = engine.CreateObject("Counter").AddComponent<RunCounter>();
    int codeRuns = 0;
    // One action of each kind: `once` must drop both.
    button->onClick.AddConfiguredListener(engine::Ref<RunCounter>(counter), &RunCounter::Count);
    button->onClick.AddListener([&codeRuns] { ++codeRuns; });
    // Each press gets its own lift, so the three count as separate presses. With once set, the
    // first runs both actions and the later two run neither: the counters end at 1 and 1 instead
    // of 3 and 3.
    for (int i = 0; i < 3; ++i) {
        Press(Pointer::Finger, controlAt);
        Lift(Pointer::Finger, controlAt);
    }
    EXPECT_EQ(counter->runs, GetParam().runsAfterThreePresses);
    EXPECT_EQ(codeRuns, GetParam().runsAfterThreePresses);
}

INSTANTIATE_TEST_SUITE_P(Once, ButtonEventTest,
                         ::testing::Values(ButtonEventCase{"EveryPress", false, 3},
                                           ButtonEventCase{"Once", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
