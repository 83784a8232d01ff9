#pragma once

#include <optional>

#include "game/audio/AudioPool.h"
#include "game/audio/GameAudioClip.h"

namespace engine {
template <class S>
class FieldTableBuilder;
}  // namespace engine

// The end screen's jingle: plain stereo, heard the same wherever the camera is, and never
// paused with the game.
class EndScreenAudio {
public:
    // What documents may set on it and call.
    static void Describe(engine::FieldTableBuilder<EndScreenAudio>& fields);

    static constexpr float baseVolume = 1.0f;
    static constexpr float baseRange = 100000.0f;

    // Empty until Intialize.
    std::optional<AudioPool> audioPool;
    GameAudioClip victoryClip;

    // Makes the pool, once.
    void Intialize();
    void PlayVictorySound();
};
