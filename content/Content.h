#pragma once

namespace engine {
class Engine;
}

namespace content {

// Registers every scene of the build's scene list and every object template with `engine`.
void RegisterContent(engine::Engine& engine);

}  // namespace content
