#pragma once

#include <optional>

#include "game/audio/AudioPool.h"
#include "game/audio/GameAudioClip.h"

// The end screen's jingle: plain stereo, heard the same wherever the camera is, and never
// paused with the game.
class EndScreenAudio {
public:
    static constexpr float baseVolume = 1.0f;
    static constexpr float baseRange = 100000.0f;

    // Empty until Intialize.
    std::optional<AudioPool> audioPool;
    GameAudioClip victoryClip;

    // Makes the pool, once.
    void Intialize();
    void PlayVictorySound();
};
