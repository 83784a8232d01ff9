#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/input/Input.h"

namespace engine {

enum class InputEventType {
    FingerDown,
    FingerMove,
    FingerUp,
    MouseDown,  // the primary button
    MouseMove,
    MouseUp,
    KeyDown,
    Text,   // typed text, UTF-8
    Erase,  // the erase key of text entry
};

// One platform-neutral input happening, as the window or an input script reports it. Positions
// are screen pixels, (0, 0) at the bottom left.
struct InputEvent {
    InputEventType type = InputEventType::MouseMove;
    int finger = 0;
    glm::vec2 position{0.0f};
    Key key = Key::Escape;
    bool shift = false;  // of a key press: Shift was held (Shift+Tab moves focus back)
    std::string text;

    bool operator==(const InputEvent&) const = default;
    // A finger or the mouse: the kinds whose position means something.
    bool IsPointer() const { return type < InputEventType::KeyDown; }

    static InputEvent Finger(InputEventType type, int finger, glm::vec2 position) {
        return {type, finger, position, Key::Escape, false, {}};
    }
    static InputEvent Mouse(InputEventType type, glm::vec2 position) {
        return {type, 0, position, Key::Escape, false, {}};
    }
    static InputEvent KeyPress(Key key, bool shift = false) {
        return {InputEventType::KeyDown, 0, {}, key, shift, {}};
    }
    static InputEvent Typed(std::string text) {
        return {InputEventType::Text, 0, {}, Key::Escape, false, std::move(text)};
    }
    static InputEvent EraseKey() { return {InputEventType::Erase, 0, {}, Key::Escape, false, {}}; }
};

}  // namespace engine
