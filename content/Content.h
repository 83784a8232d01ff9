#pragma once

namespace engine {
class Engine;
}

namespace content {

// Registers the table of every component type, then every scene document (the build's scene
// list is assets/scenes) and every template document (assets/templates) with `engine`.
void RegisterContent(engine::Engine& engine);

}  // namespace content
