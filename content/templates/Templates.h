/*
 * Declares the call that registers the object templates with the engine.
 */
#pragma once

namespace engine {
class Engine;
}

namespace content {

void RegisterTemplates(engine::Engine& engine);

}  // namespace content
