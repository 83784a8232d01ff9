#include "engine/input/InputScriptPlayer.h"

#include "engine/render/Screen.h"

namespace engine {

void InputScriptPlayer::QueueDue(double now, InputState& state) {
    // Fixed steps add up with rounding: "1.5" must not slip to the frame after 1.5 s.
    constexpr double slack = 1e-6;
    for (; next < script.inputs.size() && script.inputs[next].at <= now + slack; ++next) {
        InputEvent event = script.inputs[next].event;
        // Where the screens' canvases put the design screen, so a script's tap lands on the
        // control it names whatever the window's shape.
        if (event.IsPointer()) {
            event.position = Screen::DesignToScreen(event.position);
        }
        state.Queue(std::move(event));
    }
}

}  // namespace engine
