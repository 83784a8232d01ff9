#pragma once

namespace engine {
class Engine;
}

namespace content {

// "Prefabs/UI/Transition": the scene-change overlay.
void RegisterTransitionTemplate(engine::Engine& engine);

}  // namespace content
