#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;
class Text;

enum class InputContentType { Standard, Password };

// A one-line text entry. A click focuses it (it becomes the EventSystem's selected object);
// the input layer then hands typed text to AppendText and the erase key to Backspace on the
// focused field. Text is UTF-8; lengths, the limit and the caret count characters (code
// points), not bytes. Control characters are dropped, and broken UTF-8 is dropped with a log
// line that never shows the text itself.
//
// The label (textComponent) shows the text, or for a password one maskCharacter per character;
// the placeholder graphic is enabled while the text is empty.
class InputField : public Component, public PointerClickHandler, public SelectHandler {
public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    InputContentType contentType = InputContentType::Standard;
    int characterLimit = 0;  // 0 or less: no limit
    std::string maskCharacter = "*";
    bool interactable = true;

    Event<const std::string&> onValueChanged;
    // When focus is lost (another press, DeactivateInputField, the field disabled).
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return _text; }
    // Cut to the character limit; fires onValueChanged when the text changes.
    void SetText(std::string_view value);

    bool isFocused() const { return focused; }
    void ActivateInputField();
    void DeactivateInputField();

    int caretPosition() const { return caret; }
    // Clamped to the text.
    void SetCaretPosition(int position);

    // Inserts at the caret as much as the character limit leaves room for; ignored unless
    // focused and interactable.
    void AppendText(std::string_view typed);
    // Deletes the character before the caret; ignored unless focused and interactable.
    void Backspace();

    void OnPointerClick(const PointerEventData& event) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Insert(std::string_view clean);
    void EndEdit();
    void ShowText();

    std::string _text;
    int caret = 0;
    bool focused = false;
};

}  // namespace engine
