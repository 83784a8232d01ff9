#pragma once

namespace engine {
class Engine;
}

namespace content {

// "Audio/AudioManager": the audio manager with its players' clips.
void RegisterAudioManagerTemplate(engine::Engine& engine);

}  // namespace content
