/*
 * Declares the call that gives the engine its scene builders by name.
 */
#pragma once

namespace engine {
class Engine;
}

namespace content {

void RegisterScenes(engine::Engine& engine);

}  // namespace content
