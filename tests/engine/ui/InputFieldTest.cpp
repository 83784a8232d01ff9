#include "engine/ui/InputField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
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
        engine::Image& box = MakeImage(canvas.object(), "password", {0, 0, 600, 120});
        field = box.object().AddComponent<InputField>();
        label = MakeRect(box.object(), "label", {0, 0, 600, 120}).AddComponent<Text>();
        hint = MakeRect(box.object(), "hint", {0, 0, 600, 120}).AddComponent<Text>();
        hint->text = "Password";
        label->raycastTarget = false;
        hint->raycastTarget = false;
        field->textComponent = label;
        field->placeholder = hint;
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

}  // namespace
