#pragma once

#include "engine/audio/AudioClip.h"

// A sound with the volume factor it is played at, as the audio manager's template sets them.
struct GameAudioClip {
    engine::AudioClip clip;
    float volumeMulti = 0.5f;
};
