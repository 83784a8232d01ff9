#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

namespace {

using engine::Input;
using engine::TouchPhase;

// Reads, in Update, whether the frame's new touch is over UI: the UI must have had the same
// touch before Update runs.
class PressWatcher : public engine::Component {
public:
    int pressesOverUi = 0;
    int pressesElsewhere = 0;

protected:
    void Update() override {
        for (int i = 0; i < Input::touchCount(); ++i) {
            const engine::Touch touch = Input::GetTouch(i);
            if (touch.phase == TouchPhase::Began) {
                ++(engine::EventSystem::Current().IsPointerOverUI(touch.fingerId)
                       ? pressesOverUi
                       : pressesElsewhere);
            }
        }
        if (Input::GetMouseButtonDown(0)) {
            ++(engine::EventSystem::Current().IsPointerOverUI(engine::EventSystem::mousePointerId)
                   ? pressesOverUi
                   : pressesElsewhere);
        }
    }
};

class UiBridgeTest : public uitest::UiTest {
protected:
    UiBridgeTest() { engine.Service<engine::InputService>(); }

    engine::Button& MakeButton(const engine::Rect& r) {
        engine::Image& image = MakeImage(canvas.object(), "Button", r);
        auto* button = image.object().AddComponent<engine::Button>();
        button->onClick.AddListener([this] { ++clicks; });
        return *button;
    }

    engine::InputField& MakeField(const engine::Rect& r) {
        engine::Image& image = MakeImage(canvas.object(), "Field", r);
        auto* label = MakeRect(image.object(), "Label", {0, 0, r.width, r.height})
                          .AddComponent<engine::Text>();
        auto* field = image.object().AddComponent<engine::InputField>();
        field->textComponent = engine::Ref(label);
        return *field;
    }

    engine::Canvas& canvas = MakeCanvas();
    PressWatcher& watcher = *engine.CreateObject("Watcher").AddComponent<PressWatcher>();
    int clicks = 0;
};

TEST_F(UiBridgeTest, AScriptedTapOnAButtonClicksItAndTheWorldKnowsItWasUi) {
    MakeButton({100, 200, 300, 100});
    inputtest::PlayScript("0 tap 250 250\n0.1 tap 250 400\n0.2 click 399 201\n0.3 click 401 250");
    Step();
    EXPECT_EQ(clicks, 0);  // pressed, not yet released
    EXPECT_EQ(watcher.pressesOverUi, 1);
    Step();
    EXPECT_EQ(clicks, 1);

    Step(60);
    EXPECT_EQ(clicks, 2);  // the first click; the tap above it and the last click missed
    EXPECT_EQ(watcher.pressesOverUi, 2);
    EXPECT_EQ(watcher.pressesElsewhere, 2);
}

TEST_F(UiBridgeTest, TwoFingersPressTwoButtonsEachOnItsOwn) {
    engine::Button& left = MakeButton({0, 0, 400, 400});
    engine::Button& right = MakeButton({600, 0, 400, 400});
    inputtest::PlayScript(
        "0 down 0 100 100\n0 down 1 700 100\n0.05 move 1 705 100\n0.1 up 1\n0.2 up 0");
    Step();
    EXPECT_TRUE(left.isPressed());
    EXPECT_TRUE(right.isPressed());
    Step(9);
    EXPECT_TRUE(left.isPressed());
    EXPECT_FALSE(right.isPressed());
    EXPECT_EQ(clicks, 1);
    Step(6);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiBridgeTest, TypedTextLandsInTheFocusedFieldOnly) {
    engine::InputField& field = MakeField({100, 1000, 800, 120});
    inputtest::PlayScript(
        "0 text \"lost\"\n"
        "0.1 tap 500 1060\n"
        "0.2 text \"Привіт\"\n"
        "0.2 text \" \\\"друже\\\"\"\n");
    Step(30);
    EXPECT_TRUE(field.isFocused());
    EXPECT_EQ(field.text(), "Привіт \"друже\"");

    // The window's keyboard: typed text, then the erase key.
    inputtest::Send(inputtest::TextEvent("!"));
    inputtest::Send(inputtest::KeyEvent(SDLK_BACKSPACE));
    inputtest::Send(inputtest::KeyEvent(SDLK_BACKSPACE, true));
    Step();
    EXPECT_EQ(field.text(), "Привіт \"друже");

    // A press elsewhere takes the focus away; what is typed then goes nowhere.
    inputtest::PlayScript("0.6 click 500 500\n0.7 text \"x\"");
    Step(30);
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(field.text(), "Привіт \"друже");
}

// Three fields top to bottom, the middle one greyed, and one hidden after them: Tab goes
// through the usable ones in order and round, Shift+Tab back, Enter submits the focused one,
// all in the order the keys came, within one frame too.
TEST_F(UiBridgeTest, TabMovesThroughTheUsableFieldsInOrderAndEnterSubmitsTheFocusedOne) {
    engine::InputField& first = MakeField({100, 1400, 800, 120});
    engine::InputField& greyed = MakeField({100, 1200, 800, 120});
    engine::InputField& last = MakeField({100, 1000, 800, 120});
    engine::InputField& hidden = MakeField({100, 800, 800, 120});
    greyed.interactable = false;
    hidden.object().SetActive(false);
    std::vector<std::string> submitted;
    for (engine::InputField* field : {&first, &greyed, &last, &hidden}) {
        field->onSubmit.AddListener(
            [&submitted](const std::string& text) { submitted.push_back(text); });
    }
    inputtest::PlayScript(
        "0 key enter\n"  // nothing has the focus: nothing to submit
        "0 key tab\n0 text \"a\"\n0 key tab\n0 text \"b\"\n0 key enter\n"
        "0.1 key tab\n0.1 text \"c\"\n0.1 key shift+tab\n0.1 text \"d\"\n0.1 key shift+tab\n"
        "0.1 text \"e\"\n0.1 key enter\n");
    Step(30);
    EXPECT_EQ(first.text(), "ace");
    EXPECT_EQ(last.text(), "bd");
    EXPECT_EQ(greyed.text(), "");
    EXPECT_EQ(hidden.text(), "");
    EXPECT_EQ(submitted, (std::vector<std::string>{"b", "ace"}));
    EXPECT_TRUE(first.isFocused());
    EXPECT_FALSE(last.isFocused());
}

TEST_F(UiBridgeTest, ShiftTabWithNothingFocusedReachesTheLastFieldAndWithoutFieldsNothing) {
    inputtest::PlayScript("0 key tab\n0 key enter");
    Step(3);  // no field at all: neither key does anything

    engine::InputField& first = MakeField({100, 1400, 800, 120});
    engine::InputField& last = MakeField({100, 1000, 800, 120});
    inputtest::PlayScript("0.2 key shift+tab\n0.2 text \"z\"");
    Step(30);
    EXPECT_EQ(last.text(), "z");
    EXPECT_EQ(first.text(), "");
}

}  // namespace
