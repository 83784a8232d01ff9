#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/InputEvent.h"

union SDL_Event;

namespace engine::detail {

// Turns SDL's events into input events: fingers (SDL's normalized coordinates to screen
// pixels, y flipped so (0, 0) is the bottom left), the primary mouse button and motion, the
// Escape, Space, phone back, Tab (with whether Shift was held) and Enter keys, the erase key and
// typed text. Mouse events that SDL makes
// up from touches are dropped. Window coordinates are scaled to the screen's pixels when the
// two sizes differ (a high-density display). Everything else gives nothing.
//
// SDL's finger ids can be large device numbers; each finger gets the lowest small id free
// while it is down, as a phone's are.
class SdlInputTranslator {
public:
    // `windowSize` in window coordinates (zero: the screen's size), `screenSize` in pixels.
    std::optional<InputEvent> Translate(const SDL_Event& event, glm::vec2 windowSize,
                                        glm::vec2 screenSize);

private:
    struct Finger {
        std::int64_t device;
        std::int64_t id;
        int small;
    };
    std::optional<int> SmallId(std::int64_t device, std::int64_t id, bool down, bool up);

    std::vector<Finger> fingers;
};

// The size, in window coordinates, of the window the event belongs to; zero when none.
glm::vec2 EventWindowSize(const SDL_Event& event);

// Keeps SDL from turning touches into mouse events and mouse events into touches.
void SwitchOffPointerEmulation();
// Starts or stops the platform's text entry (the on-screen keyboard on phones); nothing
// without a window.
void WantTextInput(bool on);
// Of the first display; 0 when unknown.
float DisplayDpi();
int DisplayRefreshRate();

}  // namespace engine::detail
