#pragma once

#include <cstddef>

#include <glm/glm.hpp>

#include "engine/core/Rect.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger as it is in the current frame. Positions are screen pixels, (0, 0) at the bottom
// left; the deltas are since the previous frame.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    float deltaTime = 0.0f;  // seconds, unscaled
    TouchPhase phase = TouchPhase::Began;

    bool operator==(const Touch&) const = default;
};

// Back is the phone's back button. Tab and Enter also move through and submit input fields.
enum class Key { Escape, Space, Back, Tab, Enter };
inline constexpr std::size_t keyCount = 5;

// The running Engine's pointer, touch and key input as of the current frame. It is updated once
// per frame in the Input slot, before Update, so every reader in a frame sees the same state.
//
// Touches: a finger that went down and up between two frames is still reported, Began in one
// frame and Ended in the next; an Ended or Canceled touch is gone the frame after. Touches
// never show up as the mouse.
class Input {
public:
    static int touchCount();
    // Touches in the order their fingers went down; `index` from 0 to touchCount() - 1.
    static Touch GetTouch(int index);

    // Button 0 is the primary button; any other reads as up.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Screen pixels, (0, 0) at the bottom left.
    static glm::vec2 mousePosition();

    // True only in the frame the key went down.
    static bool GetKeyDown(Key key);

    static int screenWidth();
    static int screenHeight();
    // Dots per inch of the display; 0 when unknown (no window).
    static float dpi();
    // The part of the screen clear of notches and system bars, in screen pixels.
    static Rect safeArea();
    // Of the display's current mode, in hertz; 60 when the display does not say (no window).
    static int refreshRate();
};

}  // namespace engine
