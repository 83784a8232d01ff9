/*
 * Plays the mistake and cash effects through one shared pool. Both go through Play, which logs and
 * drops the effect when Intialize has not run.
 */
#include "game/audio/SFXAudio.h"

#include "engine/documents/ComponentType.h"
#include "engine/util/Log.h"
#include "game/audio/AudioManager.h"

void SFXAudio::Intialize() {
    if (audioPool) {
        return;
    }
    // One source for both effects is what makes a new one cut off the last.
    audioPool.emplace(1, baseVolume, "SFXAudio");
    // The pool keeps its positional default, unlike the music's, so the listener's distance from
    // the origin, where PlayScaled plays, matters.
    audioPool->SetRange(baseRange);
}

void SFXAudio::PlayMistakeClip() {
    Play(mistakeClip);
}

void SFXAudio::PlayCashRecived() {
    Play(cashRecived);
}

void SFXAudio::AudioUpdate() {
    if (audioPool) {
        audioPool->RecycleStopped();
    }
}

void SFXAudio::Play(const GameAudioClip& clip) {
    if (!audioPool) {
        engine::Log::Error("sound effects played before SFXAudio.Intialize; \"" + clip.clip.name() +
                           "\" is not played");
        return;
    }
    audioPool->PlayScaled(clip, AudioManager::sfxVolume);
}

void SFXAudio::Describe(engine::FieldTableBuilder<SFXAudio>& fields) {
    fields.Struct("mistakeClip", &SFXAudio::mistakeClip, &GameAudioClip::Describe)
        .Struct("cashRecived", &SFXAudio::cashRecived, &GameAudioClip::Describe);
}
