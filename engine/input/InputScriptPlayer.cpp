#include "engine/input/InputScriptPlayer.h"

#include "engine/render/Screen.h"

namespace engine {

void InputScriptPlayer::QueueDue(double now, InputState& state) {
    // Fixed steps add up with rounding: "1.5" must not slip to the frame after 1.5 s.
    constexpr double slack = 1e-6;
    const glm::vec2 scale(static_cast<float>(Screen::width()) / Screen::designWidth,
                          static_cast<float>(Screen::height()) / Screen::designHeight);
    for (; next < script.inputs.size() && script.inputs[next].at <= now + slack; ++next) {
        InputEvent event = script.inputs[next].event;
        event.position *= scale;
        state.Queue(std::move(event));
    }
}

}  // namespace engine
