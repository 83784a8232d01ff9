#include "engine/ui/InputField.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Time.h"
#include "engine/render/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"

namespace {

using engine::EventSystem;
using engine::InputContentType;
using engine::InputField;
using engine::Text;

class InputFieldTest : public uitest::UiTest {
protected:
    // A field at (0, 0, 600, 120) with its label and placeholder, and a bare panel beside it.
    void SetUp() override {
        engine::Canvas& canvas = MakeCanvas();
        this->canvas = &canvas;
        engine::Image& box = MakeImage(canvas.object(), "password", {0, 0, 600, 120});
        field = box.object().AddComponent<InputField>();
        label = MakeRect(box.object(), "label", {0, 0, 600, 120}).AddComponent<Text>();
        hint = MakeRect(box.object(), "hint", {0, 0, 600, 120}).AddComponent<Text>();
        hint->text = "Password";
        label->raycastTarget = false;
        hint->raycastTarget = false;
        field->textComponent = engine::Ref(label);
        field->placeholder = engine::Ref(hint);
        MakeImage(canvas.object(), "elsewhere", {700, 0, 300, 120});
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.AddListener([this](const std::string& t) { endEdits.push_back(t); });
    }

    // The Engine outlives this fixture's members, and a field still focused when it goes ends
    // its edit then.
    void TearDown() override {
        field->onValueChanged.RemoveAllListeners();
        field->onEndEdit.RemoveAllListeners();
    }

    void Tap(glm::vec2 at) {
        EventSystem::Current().PointerDown(0, at);
        EventSystem::Current().PointerUp(0, at);
    }
    void TapField() { Tap({300, 60}); }

    engine::Canvas* canvas = nullptr;
    InputField* field = nullptr;
    Text* label = nullptr;
    Text* hint = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> endEdits;
};

TEST_F(InputFieldTest, TypingNeedsFocusWhichAClickGives) {
    field->AppendText("ignored");
    EXPECT_EQ(field->text(), "");
    TapField();
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(EventSystem::Current().selectedObject(), &field->object());
    field->AppendText("Борщ");
    EXPECT_EQ(field->text(), "Борщ");
    EXPECT_EQ(label->text, "Борщ");
    EXPECT_EQ(field->caretPosition(), 4);
    EXPECT_EQ(changes, (std::vector<std::string>{"Борщ"}));
}

TEST_F(InputFieldTest, PasswordsShowOneMaskPerCharacter) {
    field->contentType = InputContentType::Password;
    TapField();
    field->AppendText("Пароль1");
    EXPECT_EQ(field->text(), "Пароль1");
    EXPECT_EQ(label->text, "*******");

    field->Backspace();
    field->Backspace();
    EXPECT_EQ(field->text(), "Парол");
    EXPECT_EQ(label->text, "*****");

    field->maskCharacter = "•";
    field->AppendText("ї");
    EXPECT_EQ(label->text, "••••••");
}

TEST_F(InputFieldTest, TheCharacterLimitCountsCharactersNotBytes) {
    field->characterLimit = 4;
    TapField();
    field->AppendText("Привіт");
    EXPECT_EQ(field->text(), "Прив");
    field->AppendText("x");
    EXPECT_EQ(field->text(), "Прив");
    EXPECT_EQ(changes.size(), 1u);

    field->Backspace();
    field->AppendText("іт");
    EXPECT_EQ(field->text(), "Приі");

    field->SetText("Ґаздиня");
    EXPECT_EQ(field->text(), "Ґазд");
}

TEST_F(InputFieldTest, EditsHappenAtTheCaret) {
    TapField();
    field->AppendText("Кава");
    field->SetCaretPosition(1);
    field->AppendText("р");
    EXPECT_EQ(field->text(), "Крава");
    EXPECT_EQ(field->caretPosition(), 2);
    field->SetCaretPosition(1);
    field->Backspace();
    EXPECT_EQ(field->text(), "рава");
    field->Backspace();  // at the start: nothing to erase
    EXPECT_EQ(field->text(), "рава");
    field->SetCaretPosition(99);
    EXPECT_EQ(field->caretPosition(), 4);
}

TEST_F(InputFieldTest, ThePlaceholderShowsWhileTheTextIsEmpty) {
    EXPECT_TRUE(hint->enabled());
    TapField();
    field->AppendText("a");
    EXPECT_FALSE(hint->enabled());
    field->Backspace();
    EXPECT_TRUE(hint->enabled());
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEdit) {
    TapField();
    field->AppendText("лате");
    Tap({800, 60});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(EventSystem::Current().selectedObject(), nullptr);
    EXPECT_EQ(endEdits, (std::vector<std::string>{"лате"}));
    field->AppendText("x");
    EXPECT_EQ(field->text(), "лате");

    // Disabling a focused field ends its edit as well.
    TapField();
    field->SetEnabled(false);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(endEdits.size(), 2u);
}

TEST_F(InputFieldTest, ControlCharactersAndBrokenBytesAreDroppedWithoutShowingTheText) {
    field->contentType = InputContentType::Password;
    TapField();
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    field->AppendText(
        "se\xC3"
        "cr\n\xFF"
        "et");
    engine::Log::SetEchoToStderr(true);
    EXPECT_EQ(field->text(), "secret");
    EXPECT_TRUE(log.ContainsError("not UTF-8"));
    for (const auto& entry : log.Entries()) {
        EXPECT_EQ(entry.message.find("secret"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("se\xC3"), std::string::npos) << entry.message;
    }
    // A real U+FFFD typed on purpose is kept.
    field->AppendText("\xEF\xBF\xBD");
    EXPECT_EQ(field->text(), "secret\xEF\xBF\xBD");
}

TEST_F(InputFieldTest, NonInteractableFieldsTakeNoFocus) {
    field->interactable = false;
    TapField();
    EXPECT_FALSE(field->isFocused());
    field->AppendText("a");
    EXPECT_EQ(field->text(), "");
}

// The caret as drawn: the label's caret rectangle after a draw of the canvas, and the untextured
// quad in the label's colour that the draw list must hold over the field then.
class InputFieldCaretTest : public InputFieldTest {
protected:
    static constexpr glm::u8vec4 ink{0x23, 0x22, 0x1F, 0xFF};  // the label's colour

    std::optional<engine::Rect> DrawnCaret() {
        engine::DrawList list;
        canvas->BuildDrawList(list);
        std::set<std::uint32_t> bar;
        for (const engine::DrawItem& item : list.items) {
            for (std::uint32_t i = item.firstIndex; i < item.firstIndex + item.indexCount; ++i) {
                const std::uint32_t v = list.indices[i];
                // Only this field's label: others lie elsewhere on the canvas.
                if (item.texture == nullptr && list.vertices[v].colour == ink &&
                    engine::Rect({-10, -10, 620, 140}).Contains(list.vertices[v].position)) {
                    bar.insert(v);
                }
            }
        }
        EXPECT_EQ(bar.size(), label->caretRect() ? 4u : 0u);
        return label->caretRect();
    }
};

TEST_F(InputFieldCaretTest, OnlyTheFocusedFieldShowsACaretAndItsFocusColour) {
    engine::Object& other = MakeImage(canvas->object(), "email", {0, 200, 600, 120}).object();
    auto* otherField = other.AddComponent<InputField>();
    auto* otherLabel = MakeRect(other, "label", {0, 0, 600, 120}).AddComponent<Text>();
    otherLabel->raycastTarget = false;
    otherField->textComponent = engine::Ref(otherLabel);
    auto& outline = MakeImage(canvas->object(), "outline", {0, 0, 600, 120});
    outline.raycastTarget = false;
    field->focusGraphic = engine::Ref(&outline);
    Step();
    EXPECT_FALSE(DrawnCaret());
    EXPECT_EQ(outline.colour, field->unfocusedColour);

    TapField();
    Step();
    EXPECT_TRUE(field->caretVisible());
    const auto caret = DrawnCaret();
    ASSERT_TRUE(caret);
    // A thin bar inside the label, a line of text high.
    EXPECT_FLOAT_EQ(caret->width, label->caretWidth);
    EXPECT_GT(caret->height, label->fontSize * 0.8f);
    EXPECT_TRUE(engine::Rect({0, 0, 600, 120}).Contains(caret->center()));
    EXPECT_EQ(outline.colour, field->focusedColour);
    EXPECT_FALSE(otherField->caretVisible());
    EXPECT_EQ(otherLabel->caretIndex, -1);

    Tap({300, 260});  // the other field takes the focus
    Step();
    EXPECT_FALSE(DrawnCaret());
    EXPECT_EQ(outline.colour, field->unfocusedColour);
    EXPECT_TRUE(otherField->caretVisible());
    EXPECT_GE(otherLabel->caretIndex, 0);

    // A field disabled while focused drops its caret at once, without another Update.
    otherField->SetEnabled(false);
    EXPECT_EQ(otherLabel->caretIndex, -1);
}

TEST_F(InputFieldCaretTest, BlinksOnUnscaledTimeWhileTheGameIsPaused) {
    engine::Time::SetTimeScale(0.0f);
    TapField();
    const float gameTime = engine::Time::time();
    // Two blinks a second: on for a quarter second, then off for one.
    struct Sample {
        int frames;  // stepped since the previous sample, 1/60 s each
        bool visible;
    };
    for (const Sample sample :
         {Sample{1, true}, Sample{8, true}, Sample{11, false}, Sample{8, false}, Sample{8, true},
          Sample{6, true}, Sample{10, false}}) {
        Step(sample.frames);
        EXPECT_EQ(static_cast<bool>(DrawnCaret()), sample.visible)
            << "at " << engine::Time::unscaledTime();
    }
    EXPECT_EQ(engine::Time::time(), gameTime);

    // Typing while it is off shows it at once and starts the blink again.
    ASSERT_FALSE(DrawnCaret());
    field->AppendText("a");
    EXPECT_TRUE(DrawnCaret());
    Step(10);
    EXPECT_TRUE(DrawnCaret());
    Step(10);
    EXPECT_FALSE(DrawnCaret());
    field->Backspace();
    EXPECT_TRUE(DrawnCaret());
}

TEST_F(InputFieldCaretTest, SitsAtTheInsertionPointAndMovesWithTheText) {
    field->caretBlinkRate = 0.0f;  // steady, so every look sees it
    TapField();
    const auto empty = DrawnCaret();
    ASSERT_TRUE(empty);
    EXPECT_NEAR(empty->center().x, 0.0f, 0.01f);  // a left-aligned label starts at its left

    field->AppendText("Кава");
    const auto typed = DrawnCaret();
    ASSERT_TRUE(typed);
    const engine::LaidChar& last = label->layout().chars().back();
    EXPECT_NEAR(typed->center().x, last.x + last.advance, 0.01f);
    EXPECT_NEAR(typed->y, empty->y, 0.01f);

    field->AppendText(" з");
    const auto longer = DrawnCaret();
    ASSERT_TRUE(longer);
    EXPECT_GT(longer->x, typed->x + 10.0f);

    field->SetCaretPosition(1);
    const auto inside = DrawnCaret();
    ASSERT_TRUE(inside);
    EXPECT_NEAR(inside->center().x, label->layout().chars()[1].x, 0.01f);

    // A password's caret comes after its dots.
    field->SetText("");
    field->contentType = InputContentType::Password;
    field->maskCharacter = "••";
    field->AppendText("abc");
    const auto masked = DrawnCaret();
    ASSERT_TRUE(masked);
    EXPECT_EQ(label->caretIndex, 6);
    const engine::LaidChar& dot = label->layout().chars().back();
    EXPECT_NEAR(masked->center().x, dot.x + dot.advance, 0.01f);
}

// A text longer than the field stays on one line and slides so that the caret is always inside
// the label, by as little as it can.
TEST_F(InputFieldCaretTest, ALongTextSlidesSidewaysToKeepTheCaretInsideTheLabel) {
    field->caretBlinkRate = 0.0f;
    label->wrap = true;  // the field makes its label one line whatever it was given
    const engine::Rect inside{0, 0, 600, 120};
    const auto caretInside = [&](const engine::Rect& caret) {
        return caret.x >= inside.x - 0.01f && caret.x + caret.width <= inside.width + 0.01f;
    };
    for (const InputContentType type : {InputContentType::Standard, InputContentType::Password}) {
        SCOPED_TRACE(type == InputContentType::Password ? "password" : "text");
        field->contentType = type;
        field->SetText("");
        TapField();
        bool slid = false;
        for (int typed = 1; typed <= 80; ++typed) {
            field->AppendText(typed % 10 == 0 ? "W" : "e");
            const auto caret = DrawnCaret();
            ASSERT_TRUE(caret);
            ASSERT_TRUE(caretInside(*caret)) << typed << " characters: caret at " << caret->x;
            ASSERT_EQ(label->layout().lines().size(), 1u);
            slid = slid || label->horizontalScroll() > 0.0f;
        }
        ASSERT_TRUE(slid) << "80 characters are wider than 600 pixels";
        // At the end, the text's end meets the label's right edge: no room after it.
        const engine::LaidChar& last = label->layout().chars().back();
        EXPECT_NEAR(last.x + last.advance - label->horizontalScroll(),
                    inside.width - label->caretWidth * 0.5f, 0.01f);

        // Back to the start, then a little way in: the second move needs no slide.
        field->SetCaretPosition(0);
        const auto atStart = DrawnCaret();
        ASSERT_TRUE(atStart && caretInside(*atStart));
        const float startScroll = label->horizontalScroll();
        EXPECT_LE(startScroll, 0.0f);
        field->SetCaretPosition(5);
        const auto fifth = DrawnCaret();
        ASSERT_TRUE(fifth && caretInside(*fifth));
        EXPECT_EQ(label->horizontalScroll(), startScroll);

        // Unfocused, the text shows from its start.
        Tap({800, 60});
        DrawnCaret();
        EXPECT_EQ(label->horizontalScroll(), 0.0f);
        TapField();  // focusing puts the caret at the end again
        const auto again = DrawnCaret();
        ASSERT_TRUE(again && caretInside(*again));
        EXPECT_GT(label->horizontalScroll(), 0.0f);

        // Shortened until it fits, the text stops sliding.
        while (field->text().size() > 3) {
            field->Backspace();
        }
        DrawnCaret();
        EXPECT_EQ(label->horizontalScroll(), 0.0f);
    }
}

}  // namespace
