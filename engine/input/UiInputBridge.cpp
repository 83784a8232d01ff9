/*
 * Replays one frame of InputState as calls on the EventSystem and the focused input field. Pointer
 * changes go first, so any focus change they cause is seen by the text typed in the same frame.
 * The edits follow in their order, and the focus left at the end is returned to the caller.
 */
#include "engine/input/UiInputBridge.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusOrder.h"
#include "engine/ui/InputField.h"

namespace engine {
namespace {

// Being selected is not enough: the field must also report itself focused, otherwise the result is
// null.
InputField* FocusedField(const EventSystem& events) {
    Object* selected = events.selectedObject();
    InputField* field = selected != nullptr ? selected->GetComponent<InputField>() : nullptr;
    return field != nullptr && field->isFocused() ? field : nullptr;
}

}  // namespace

bool FeedEventSystem(const InputState& state, EventSystem& events) {
    for (const Touch& touch : state.touches()) {
        switch (touch.phase) {
            case TouchPhase::Began:
                events.PointerDown(touch.fingerId, touch.position);
                break;
            case TouchPhase::Moved:
                events.PointerMove(touch.fingerId, touch.position);
                break;
            case TouchPhase::Ended:
                events.PointerUp(touch.fingerId, touch.position);
                break;
            case TouchPhase::Canceled:
                events.PointerCancel(touch.fingerId);
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
    const InputState::Mouse& mouse = state.mouse();
    // InputState lets the button change once a frame, so a press and a release never meet here.
    // Movement in the same frame is not lost, as both calls carry the position.
    if (mouse.wentDown) {
        events.PointerDown(EventSystem::mousePointerId, mouse.position);
    } else if (mouse.wentUp) {
        events.PointerUp(EventSystem::mousePointerId, mouse.position);
    } else if (mouse.moved) {
        events.PointerMove(EventSystem::mousePointerId, mouse.position);
    }
    for (const InputEvent& typed : state.textInput()) {
        // Looked up for each edit: a field's listeners may move the focus.
        InputField* field = FocusedField(events);
        if (typed.type == InputEventType::KeyDown && typed.key == Key::Tab) {
            // Tab also reaches the first field when none has the focus yet.
            if (InputField* next = NextInputField(Engine::Current(), field, typed.shift)) {
                next->ActivateInputField();
            }
        } else if (field == nullptr) {
            // Text, erasing and Enter are dropped while no field has the focus; they are not kept
            // for a later one.
            continue;
        } else if (typed.type == InputEventType::KeyDown && typed.key == Key::Enter) {
            field->Submit();
        } else if (typed.type == InputEventType::Erase) {
            field->Backspace();
        } else {
            // What remains is text, because Tab and Enter are the only key presses InputState puts
            // in this list.
            field->AppendText(typed.text);
        }
    }
    // Asked again, since Tab, Submit or a listener may have changed the focus during the loop.
    return FocusedField(events) != nullptr;
}

}  // namespace engine
