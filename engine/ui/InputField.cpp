/*
 * Holds the text and caret of a one-line entry field and pushes both into a label, a placeholder
 * and a focus graphic. An edit changes the string and caret first, then restarts the blink,
 * refreshes the label and fires onValueChanged last, so handlers find the field up to date. Focus
 * is only requested here: ActivateInputField selects the object, OnSelect sets the focused flag,
 * and EndEdit is the one place that clears it. The caret counts characters, so Insert and
 * Backspace turn it into byte offsets before touching the string.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"
#include "engine/text/Utf8.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

bool IsContinuationByte(char byte) {
    // UTF-8 continuation bytes have the form 10xxxxxx: 0xA9 & 0xC0 gives 0x80, while the lead byte
    // 0xC3 gives 0xC0.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

int CountCharacters(std::string_view text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char b) { return !IsContinuationByte(b); }));
}

// The byte where character `index` starts (the size for the end); `text` is valid UTF-8.
std::size_t ByteOffset(std::string_view text, int index) {
    std::size_t offset = 0;
    for (int seen = 0; offset < text.size(); ++offset) {
        // Only bytes that start a character advance seen. In "aéb", index 2 passes over a and both
        // bytes of é and returns offset 3.
        if (!IsContinuationByte(text[offset]) && seen++ == index) {
            return offset;
        }
    }
    return text.size();
}

// The well-formed, printable characters of `raw`, at most `limit` of them (< 0: all). `broken`
// tells whether ill-formed bytes were dropped.
std::string Clean(std::string_view raw, int limit, bool& broken) {
    constexpr std::string_view replacementBytes = "\xEF\xBF\xBD";
    std::string out;
    broken = false;
    int kept = 0;
    for (std::size_t offset = 0; offset < raw.size() && (limit < 0 || kept < limit);) {
        const std::size_t start = offset;
        const char32_t code = DecodeUtf8(raw, offset);
        const std::string_view bytes = raw.substr(start, offset - start);
        // Bad bytes decode to the replacement character, which may also stand in the input as
        // itself; comparing the source bytes tells the two apart and keeps the genuine one.
        if (code == replacementCharacter && bytes != replacementBytes) {
            broken = true;
            continue;
        }
        // Newlines and tabs go here too, which keeps the text on one line. Dropped characters do
        // not use up the limit.
        if (code < 0x20 || code == 0x7F) {
            continue;
        }
        out += bytes;
        ++kept;
    }
    return out;
}

}  // namespace

void InputField::SetText(std::string_view value) {
    bool broken = false;
    std::string clean = Clean(value, characterLimit > 0 ? characterLimit : -1, broken);
    if (broken) {
        Log::Error("InputField '" + object().name +
                   "': SetText got bytes that are not UTF-8; they were dropped");
    }
    // Compared after cleaning, so a value that differs only by dropped characters fires no event.
    if (clean == _text) {
        return;
    }
    _text = std::move(clean);
    // A shorter text can leave the caret past its end: caret 5 with "hi" becomes 2. ShowText
    // passes the caret on to the label, so this comes first.
    caret = std::min(caret, CountCharacters(_text));
    Wake();
    ShowText();
    onValueChanged.Invoke(_text);
}

void InputField::ActivateInputField() {
    if (interactable && isActiveAndEnabled()) {
        EventSystem::Current().SetSelectedObject(&object());
    }
}

void InputField::DeactivateInputField() {
    // No event system yet means nothing is selected; do not make one (this also runs while the
    // Engine tears its objects down).
    Engine& running = Engine::Current();
    if (running.HasService<EventSystem>() &&
        running.Service<EventSystem>().selectedObject() == &object()) {
        running.Service<EventSystem>().SetSelectedObject(nullptr);
    }
    // Returns at once if OnDeselect has already ended the edit; otherwise, as for a disabled
    // field, the edit ends here.
    EndEdit();
}

// Works on an unfocused field too, but the next OnSelect moves the caret to the end again.
void InputField::SetCaretPosition(int position) {
    caret = std::clamp(position, 0, CountCharacters(_text));
    Wake();
    ShowCaret();
}

bool InputField::caretVisible() const {
    if (!focused || !interactable || !isActiveAndEnabled()) {
        return false;
    }
    // The negated test also catches NaN. An infinite rate would make the period 0 and the fmod
    // below NaN, so it counts as steady too.
    if (!(caretBlinkRate > 0.0f) || !std::isfinite(caretBlinkRate)) {
        return true;
    }
    // At rate 2 the period is 0.5 s, and the caret is on for the first 0.25 s after Wake.
    const float period = 1.0f / caretBlinkRate;
    return std::fmod(Time::unscaledTime() - blinkStart, period) < period * 0.5f;
}

void InputField::AppendText(std::string_view typed) {
    if (!focused || !interactable) {
        return;
    }
    // With limit 10 and 8 characters there is room for 2. If the limit was lowered below the
    // present length the difference is negative, which Clean would read as unlimited, hence the
    // floor of 0.
    const int room = characterLimit > 0 ? std::max(0, characterLimit - CountCharacters(_text)) : -1;
    bool broken = false;
    const std::string clean = Clean(typed, room, broken);
    if (broken) {
        Log::Error("InputField '" + object().name +
                   "': typed text had bytes that are not UTF-8; they were dropped");
    }
    if (!clean.empty()) {
        Insert(clean);
    }
}

void InputField::Insert(std::string_view clean) {
    _text.insert(ByteOffset(_text, caret), clean);
    caret += CountCharacters(clean);
    Wake();
    ShowText();
    onValueChanged.Invoke(_text);
}

void InputField::Backspace() {
    if (!focused || !interactable || caret == 0) {
        return;
    }
    // Removes the whole character, not one byte: in "aé" with caret 2, bytes 1 and 2 go.
    const std::size_t from = ByteOffset(_text, caret - 1);
    _text.erase(from, ByteOffset(_text, caret) - from);
    --caret;
    Wake();
    ShowText();
    onValueChanged.Invoke(_text);
}

void InputField::Submit() {
    if (focused && interactable) {
        onSubmit.Invoke(_text);
    }
}

void InputField::OnPointerClick(const PointerEventData&) {
    ActivateInputField();
}

void InputField::OnSelect() {
    if (!interactable) {
        return;
    }
    focused = true;
    caret = CountCharacters(_text);
    Wake();
    ShowCaret();
    ShowFocus();
}

void InputField::OnDeselect() {
    EndEdit();
}

void InputField::EndEdit() {
    if (!focused) {
        return;
    }
    // Cleared before the event fires, so a handler that deactivates the field again does not cause
    // a second onEndEdit.
    focused = false;
    ShowCaret();
    ShowFocus();
    onEndEdit.Invoke(_text);
}

void InputField::OnEnable() {
    ShowText();
    ShowFocus();
}

void InputField::OnDisable() {
    // A disabled component hears no OnDeselect, so the field lets go of the selection itself.
    DeactivateInputField();
}

// Polled each frame because the blink depends on time, and because interactable and the colours
// are public members that can change without a call.
void InputField::Update() {
    ShowCaret();
    ShowFocus();
}

void InputField::ShowText() {
    if (Text* label = textComponent.Get()) {
        if (contentType == InputContentType::Password) {
            label->text.clear();
            for (int i = CountCharacters(_text); i > 0; --i) {
                label->text += maskCharacter;
            }
        } else {
            label->text = _text;
        }
    }
    if (Graphic* shown = placeholder.Get()) {
        shown->SetEnabled(_text.empty());
    }
    ShowCaret();
}

void InputField::Wake() {
    blinkStart = Time::unscaledTime();
}

// The caret index counts characters of the label's text, so a two-character mask puts caret 3 at
// index 6.
void InputField::ShowCaret() {
    Text* label = textComponent.Get();
    if (label == nullptr) {
        return;
    }
    // A password's caret comes after the dots, one mask per character.
    const int shown =
        contentType == InputContentType::Password ? caret * CountCharacters(maskCharacter) : caret;
    // One line that slides sideways under the caret while editing and shows its start
    // otherwise; the blink must not make it jump.
    label->wrap = false;
    label->keepInView = focused && interactable && isActiveAndEnabled() ? shown : -1;
    label->caretIndex = caretVisible() ? shown : -1;
}

void InputField::ShowFocus() {
    if (Graphic* shown = focusGraphic.Get()) {
        shown->colour = focused ? focusedColour : unfocusedColour;
    }
}

namespace {
constexpr std::pair<const char*, InputContentType> contentTypes[] = {
    {"Standard", InputContentType::Standard}, {"Password", InputContentType::Password}};
}  // namespace

void InputField::Describe(ComponentType<InputField>& type) {
    // characterLimit is a plain field: lowering it does not cut text already held, only what later
    // edits bring in.
    type.Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Enum("contentType", &InputField::contentType, contentTypes)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("maskCharacter", &InputField::maskCharacter)
        .Field("interactable", &InputField::interactable)
        .Field("caretBlinkRate", &InputField::caretBlinkRate)
        .Field("focusGraphic", &InputField::focusGraphic)
        .Field("unfocusedColour", &InputField::unfocusedColour)
        .Field("focusedColour", &InputField::focusedColour);
    type.Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField)
        .Event("onValueChanged", &InputField::onValueChanged)
        .Event("onEndEdit", &InputField::onEndEdit)
        .Event("onSubmit", &InputField::onSubmit);
}

}  // namespace engine
