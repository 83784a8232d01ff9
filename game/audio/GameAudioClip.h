#pragma once

#include "engine/audio/AudioClip.h"

namespace engine {
template <class S>
class FieldTableBuilder;
}  // namespace engine

// A sound with the volume factor it is played at, as the audio manager's template sets them.
struct GameAudioClip {
    // What documents may set on it and call.
    static void Describe(engine::FieldTableBuilder<GameAudioClip>& fields);

    engine::AudioClip clip;
    float volumeMulti = 0.5f;
};
