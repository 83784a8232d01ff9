/*
 * Turns queued events into the state of one frame: touches with phases, mouse edges, key presses
 * and typed text. Queue only collects. Step first clears what lasts a single frame, then applies
 * the collected events in order. An event refused by ApplyFinger or ApplyMouse goes back into the
 * queue, where it stands ahead of anything queued later.
 */
#include "engine/input/InputState.h"

#include <algorithm>

namespace engine {

void InputState::Queue(InputEvent event) {
    pending.push_back(std::move(event));
}

void InputState::Step(float deltaTime) {
    // A finished touch stays visible for the whole frame in which it ended and is dropped here,
    // before new events apply, so its finger id can begin again.
    std::erase_if(_touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : _touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
        t.deltaTime = deltaTime;
    }
    _mouse.wentDown = false;
    _mouse.wentUp = false;
    _mouse.moved = false;
    keysDown.fill(false);
    typed.clear();

    // Swapped, not moved: both queues keep their storage from frame to frame.
    applying.swap(pending);
    changedFingers.clear();
    bool mouseChanged = false;
    for (InputEvent& event : applying) {
        bool applied = true;
        switch (event.type) {
            case InputEventType::FingerDown:
            case InputEventType::FingerMove:
            case InputEventType::FingerUp:
                applied = ApplyFinger(event, deltaTime, changedFingers);
                break;
            case InputEventType::MouseDown:
            case InputEventType::MouseMove:
            case InputEventType::MouseUp:
                applied = ApplyMouse(event, mouseChanged);
                break;
            case InputEventType::KeyDown:
                keysDown[static_cast<std::size_t>(event.key)] = true;
                // Pressing a key twice in one frame sets a single flag, but two Tabs or Enters
                // give two entries in the typed list.
                if (event.key == Key::Tab || event.key == Key::Enter) {
                    typed.push_back(event);
                }
                break;
            case InputEventType::Text:
            case InputEventType::Erase:
                typed.push_back(event);
                break;
        }
        if (!applied) {
            // The swap left pending empty, so it now collects just the deferred events, in order.
            // If finger 0 goes down and up in one batch, this frame shows Began and the next one
            // Ended.
            pending.push_back(std::move(event));
        }
    }
    applying.clear();
}

Touch* InputState::FindTouch(int finger) {
    const auto it = std::ranges::find(_touches, finger, &Touch::fingerId);
    return it == _touches.end() ? nullptr : &*it;
}

bool InputState::ApplyFinger(const InputEvent& event, float deltaTime, std::vector<int>& changed) {
    // Moves wait here too: one applied after a press would overwrite Began with Moved.
    if (std::ranges::find(changed, event.finger) != changed.end()) {
        return false;
    }
    Touch* touch = FindTouch(event.finger);
    if (event.type == InputEventType::FingerDown) {
        changed.push_back(event.finger);
        if (touch != nullptr) {
            // The release of the earlier press never came: that touch ends here and the new
            // one begins in the next frame.
            touch->phase = TouchPhase::Canceled;
            return false;
        }
        _touches.push_back(
            Touch{event.finger, event.position, glm::vec2(0.0f), deltaTime, TouchPhase::Began});
        return true;
    }
    if (touch == nullptr) {
        return true;  // a finger that went down before we listened
    }
    if (event.position != touch->position) {
        // Merged moves add up: x going from 10 to 14 and then to 20 gives a delta of 10.
        touch->deltaPosition += event.position - touch->position;
        touch->position = event.position;
        touch->phase = TouchPhase::Moved;
    }
    if (event.type == InputEventType::FingerUp) {
        // Set after the move above, so Ended wins over Moved while the delta still holds the last
        // movement.
        touch->phase = TouchPhase::Ended;
        changed.push_back(event.finger);
    }
    return true;
}

bool InputState::ApplyMouse(const InputEvent& event, bool& changed) {
    if (changed) {
        return false;
    }
    // A press while held, or a release while not held, changes no button state and counts at most
    // as a move.
    if (event.type == InputEventType::MouseDown && !_mouse.held) {
        _mouse.held = true;
        _mouse.wentDown = true;
        changed = true;
    } else if (event.type == InputEventType::MouseUp && _mouse.held) {
        _mouse.held = false;
        _mouse.wentUp = true;
        changed = true;
    }
    if (event.position != _mouse.position) {
        _mouse.position = event.position;
        _mouse.moved = true;
    }
    return true;
}

}  // namespace engine
