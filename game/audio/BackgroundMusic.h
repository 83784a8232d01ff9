#pragma once

#include <optional>

#include "engine/core/Handle.h"
#include "game/audio/AudioPool.h"
#include "game/audio/GameAudioClip.h"

namespace engine {
template <class S>
class FieldTableBuilder;
}  // namespace engine

namespace engine {
class AudioSource;
}

// The restaurant music: one looping source whose pitch and volume glide towards their targets
// in real time, so they keep moving while the game is paused.
class BackgroundMusic {
public:
    // What documents may set on it and call.
    static void Describe(engine::FieldTableBuilder<BackgroundMusic>& fields);

    static constexpr float baseVolume = 0.6f;
    static constexpr float baseRange = 100000.0f;
    // Seconds for a pitch change of 1, and for a change of the whole volume range.
    static constexpr float pitchTransitionTime = 0.2f;
    static constexpr float volumeTransitionTime = 1.0f;

    // Empty until Intialize.
    std::optional<AudioPool> audioPool;
    engine::Ref<engine::AudioSource> audioSource;
    GameAudioClip gameMusicClip;
    float targetVolume = 1.0f;
    float targetPitch = 1.0f;

    // Makes the pool and its one looping source, once.
    void Intialize();
    // Starts the music from its beginning, quieter than full so that it fades in.
    void PlayResturantGameMusic();

    // Volume relative to the music's full level, 0.6 x the music volume; 0 while the music
    // volume is 0.
    float currentVolume() const;
    void SetCurrentVolume(float value);

    // Each frame: pitch and volume move towards their targets.
    void AudioUpdate();
};
