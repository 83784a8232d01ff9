/*
 * Adds a listener to the audio service when enabled and takes it off when disabled.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioService.h"
#include "engine/core/ProcessState.h"

namespace engine {

float AudioListener::volume = 1.0f;

namespace {
const ProcessStateReset resetVolume([] { AudioListener::volume = 1.0f; });
}

void AudioListener::OnEnable() {
    Engine::Current().Service<AudioService>().ListenerEnabled(*this, true);
}

void AudioListener::OnDisable() {
    // Without a service there is no list to leave, so nothing needs doing.
    if (Engine::Current().HasService<AudioService>()) {
        Engine::Current().Service<AudioService>().ListenerEnabled(*this, false);
    }
}

}  // namespace engine
