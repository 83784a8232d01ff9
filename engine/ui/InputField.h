#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

template <class T>
class ComponentType;

class Graphic;
class Text;

enum class InputContentType { Standard, Password };

// A one-line text entry. A click focuses it (it becomes the EventSystem's selected object);
// the input layer then hands typed text to AppendText, the erase key to Backspace and Enter to
// Submit on the focused field, and Tab moves the focus on (see FocusOrder.h). Text is UTF-8;
// lengths, the limit and the caret count characters (code points), not bytes. Control characters
// are dropped, and broken UTF-8 is dropped with a log line that never shows the text itself.
//
// The label (textComponent) shows the text, or for a password one maskCharacter per character,
// on one line: the field turns the label's wrapping off, and while focused the label slides the
// text sideways to keep the caret in view (a RectMask above the label clips what slides out);
// unfocused, it shows the text's start. The placeholder graphic is enabled while the text is
// empty. While focused, the label draws a caret at the insertion point, and the focus graphic
// (say, the field's outline) takes the focused colour.
class InputField : public Component, public PointerClickHandler, public SelectHandler {
public:
    // What documents may set on it, call and wire.
    static void Describe(ComponentType<InputField>& type);

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    InputContentType contentType = InputContentType::Standard;
    int characterLimit = 0;  // 0 or less: no limit
    std::string maskCharacter = "*";
    bool interactable = true;
    // Blinks of the caret a second, on unscaled time so it blinks while the game is paused; it
    // shows at once after focusing or typing. 0 or less: steady.
    float caretBlinkRate = 2.0f;
    Ref<Graphic> focusGraphic;
    // The palette's secondary text colour, #6B675F, and its primary colour, #2F6F5E.
    glm::vec4 unfocusedColour = glm::vec4(0x6B, 0x67, 0x5F, 0xFF) / 255.0f;
    glm::vec4 focusedColour = glm::vec4(0x2F, 0x6F, 0x5E, 0xFF) / 255.0f;

    Event<const std::string&> onValueChanged;
    // When focus is lost (another press, DeactivateInputField, the field disabled).
    Event<const std::string&> onEndEdit;
    // When the player submits the text (Enter); the field keeps the focus.
    Event<const std::string&> onSubmit;

    const std::string& text() const { return _text; }
    // Cut to the character limit; fires onValueChanged when the text changes.
    void SetText(std::string_view value);

    bool isFocused() const { return focused; }
    void ActivateInputField();
    void DeactivateInputField();

    int caretPosition() const { return caret; }
    // Whether the caret is in the on part of its blink now (never while not focused).
    bool caretVisible() const;
    // Clamped to the text.
    void SetCaretPosition(int position);

    // Inserts at the caret as much as the character limit leaves room for; ignored unless
    // focused and interactable.
    void AppendText(std::string_view typed);
    // Deletes the character before the caret; ignored unless focused and interactable.
    void Backspace();
    // Fires onSubmit; ignored unless focused and interactable.
    void Submit();

    void OnPointerClick(const PointerEventData& event) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Insert(std::string_view clean);
    void EndEdit();
    void ShowText();
    // Restarts the blink with the caret on.
    void Wake();
    void ShowCaret();
    void ShowFocus();

    std::string _text;
    int caret = 0;
    bool focused = false;
    float blinkStart = 0.0f;  // unscaled time
};

}  // namespace engine
