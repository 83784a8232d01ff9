#include "game/audio/BGMusic.h"

#include <algorithm>

#include "game/audio/AudioManager.h"
#include "game/shift/LevelController.h"

void BGMusic::Awake() {
    AudioManager::Intialize();
    if (AudioManager* manager = AudioManager::instance.Get()) {
        manager->backgroundAudio.PlayResturantGameMusic();
    }
}

void BGMusic::Update() {
    AudioManager* manager = AudioManager::instance.Get();
    if (manager == nullptr) {
        return;
    }
    // The glide towards the target runs on real time in BackgroundMusic, so the end screen's
    // pause does not hold the wind-down.
    manager->backgroundAudio.targetPitch =
        LevelController::inGame
            ? 1.0f + shiftPitchGain * std::clamp(LevelController::normalizedLevelTime(), 0.0f, 1.0f)
            : 0.0f;
}
