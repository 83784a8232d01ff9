#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"

namespace engine {

// The input of one frame, built from the events queued since the previous one.
//
// Each finger and the mouse button change phase at most once per frame: what happens to the
// same finger after its Began or Ended in a frame (a tap that went down and up between two
// frames, a move right after the press) waits for the next frame, in order, so no press or
// release is lost or merged away. Moves of a finger already down are merged into one Moved.
class InputState {
public:
    struct Mouse {
        glm::vec2 position{0.0f};
        bool held = false;
        bool wentDown = false;
        bool wentUp = false;
        bool moved = false;
    };

    void Queue(InputEvent event);
    // Starts a new frame: forgets the last frame's ended touches, key presses and text, then
    // applies the queued events that belong to this frame.
    void Step(float deltaTime);

    const std::vector<Touch>& touches() const { return _touches; }
    const Mouse& mouse() const { return _mouse; }
    bool KeyDown(Key key) const { return keysDown[static_cast<std::size_t>(key)]; }
    // This frame's text entry in order: Text and Erase events, and the key presses that move
    // through and submit input fields (Tab, Enter), so typing, Tab and more typing in one
    // frame land in the fields in that order.
    const std::vector<InputEvent>& textInput() const { return typed; }

private:
    Touch* FindTouch(int finger);
    // False when the event has to wait for the next frame.
    bool ApplyFinger(const InputEvent& event, float deltaTime, std::vector<int>& changed);
    bool ApplyMouse(const InputEvent& event, bool& changed);

    std::vector<InputEvent> pending;
    // The events being applied by Step, and the fingers that began or ended in its frame.
    std::vector<InputEvent> applying;
    std::vector<int> changedFingers;
    std::vector<Touch> _touches;
    Mouse _mouse;
    std::array<bool, keyCount> keysDown{};
    std::vector<InputEvent> typed;
};

}  // namespace engine
