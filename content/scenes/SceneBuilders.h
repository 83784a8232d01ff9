#pragma once

namespace engine {
class Engine;
}

// One builder per scene of the scene list, each in a file of its own.
namespace content {

void BuildGameModeSelectionScene(engine::Engine& engine);

}  // namespace content
