#pragma once

#include "app/CommandLine.h"

namespace engine {
class Engine;
}

namespace app {

// Runs frames until the game quits, the frame limit is reached or the process is asked to stop
// (SIGINT / SIGTERM). Headless runs step at the fixed step as fast as they can, or with
// `realtime` no faster than the wall clock; other runs follow the wall clock and the target
// frame rate, or the display's refresh when the window swaps with vsync and no target is set.
void RunFrames(engine::Engine& engine, const GameOptions& options);

}  // namespace app
