/*
 * Drives the looping music through a pool of one source. Intialize must run first: it builds the
 * pool and keeps a Ref to its source, and PlayResturantGameMusic then starts the clip on that same
 * source. From then on AudioUpdate steps pitch and volume towards the public targets, which other
 * code may change at any time.
 */
#include "game/audio/BackgroundMusic.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"
#include "engine/util/Log.h"
#include "game/audio/AudioManager.h"

namespace {

// Returns the target itself within one step, so a glide ends exactly there and does not swing
// around it.
float MoveTowards(float current, float target, float maxStep) {
    if (std::abs(target - current) <= maxStep) {
        return target;
    }
    return current + std::copysign(maxStep, target - current);
}

}  // namespace

void BackgroundMusic::Intialize() {
    if (audioPool) {
        return;
    }
    audioPool.emplace(1, baseVolume, "BackgroundMusic");
    audioPool->autoRemoveStopped = false;
    audioPool->SetRange(baseRange);
    audioPool->SetPositional(false);
    audioPool->pausable = false;
    // Takes the pool's only source for good. With no source left over, PlayScaled is handed this
    // one again, so the Ref stays on the source that plays the music.
    audioSource = engine::Ref(audioPool->GetNext());
    if (engine::AudioSource* source = audioSource.Get()) {
        source->SetLoop(true);
    }
}

void BackgroundMusic::PlayResturantGameMusic() {
    if (!audioPool) {
        engine::Log::Error("the music started before BackgroundMusic.Intialize");
        return;
    }
    audioPool->PlayScaled(gameMusicClip, baseVolume * AudioManager::sfxVolume);
    targetVolume = 1.0f;
    targetPitch = 1.0f;
}

float BackgroundMusic::currentVolume() const {
    const engine::AudioSource* source = audioSource.Get();
    const float full = baseVolume * AudioManager::musicVolume();
    // Also avoids a division by zero while the music volume is 0; once it is raised, the glide
    // starts from what the source then holds.
    if (source == nullptr || full <= 0.0f) {
        return 0.0f;
    }
    return source->volume() / full;
}

void BackgroundMusic::SetCurrentVolume(float value) {
    if (engine::AudioSource* source = audioSource.Get()) {
        source->SetVolume(value * baseVolume * AudioManager::musicVolume());
    }
}

void BackgroundMusic::AudioUpdate() {
    if (audioPool) {
        audioPool->RecycleStopped();
    }
    engine::AudioSource* source = audioSource.Get();
    if (source == nullptr) {
        return;
    }
    const float realStep = engine::Time::unscaledDeltaTime();
    // A frame of 0.02 s allows a pitch step of 0.02 / 0.2 = 0.1, so going from 1 to 0 takes ten
    // such frames.
    source->SetPitch(MoveTowards(source->pitch(), targetPitch, realStep / pitchTransitionTime));
    SetCurrentVolume(MoveTowards(currentVolume(), targetVolume, realStep / volumeTransitionTime));
}

void BackgroundMusic::Describe(engine::FieldTableBuilder<BackgroundMusic>& fields) {
    fields.Struct("gameMusicClip", &BackgroundMusic::gameMusicClip, &GameAudioClip::Describe);
}
