#pragma once

#include <cstddef>

#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"

namespace engine {

// Plays an input script into the input state, as if the window had reported it.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(InputScript script) : script(std::move(script)) {}

    // Queues every input due by `now` (unscaled seconds since the run started), its design
    // pixels placed on the current screen as Screen::DesignToScreen puts them.
    void QueueDue(double now, InputState& state);

private:
    InputScript script;
    std::size_t next = 0;
};

}  // namespace engine
