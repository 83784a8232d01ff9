#pragma once

#include <optional>

#include "game/audio/AudioPool.h"
#include "game/audio/GameAudioClip.h"

namespace engine {
template <class S>
class FieldTableBuilder;
}  // namespace engine

// The short effects of a shift, played one at a time: a new one cuts the last one off.
class SFXAudio {
public:
    // What documents may set on it and call.
    static void Describe(engine::FieldTableBuilder<SFXAudio>& fields);

    static constexpr float baseVolume = 1.0f;
    static constexpr float baseRange = 75.0f;

    // Empty until Intialize.
    std::optional<AudioPool> audioPool;
    GameAudioClip mistakeClip;
    GameAudioClip cashRecived;

    // Makes the pool, once.
    void Intialize();
    void PlayMistakeClip();
    void PlayCashRecived();
    // Each frame: returns the finished source to the pool.
    void AudioUpdate();

private:
    void Play(const GameAudioClip& clip);
};
