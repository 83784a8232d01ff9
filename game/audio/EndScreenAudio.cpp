/*
 * Plays the victory clip through a one-source pool that Intialize must have built, set to ignore
 * pausing and the listener's position.
 */
#include "game/audio/EndScreenAudio.h"

#include "engine/documents/ComponentType.h"
#include "engine/util/Log.h"
#include "game/audio/AudioManager.h"

void EndScreenAudio::Intialize() {
    if (audioPool) {
        return;
    }
    audioPool.emplace(1, baseVolume, "EndScreenAudio");
    audioPool->pausable = false;
    audioPool->SetRange(baseRange);
    audioPool->SetPositional(false);
}

void EndScreenAudio::PlayVictorySound() {
    if (!audioPool) {
        engine::Log::Error("the victory sound played before EndScreenAudio.Intialize");
        return;
    }
    // The clip's own volumeMulti is multiplied in by PlayScaled. With a single source, a second
    // call while the jingle sounds replaces it.
    audioPool->PlayScaled(victoryClip, AudioManager::sfxVolume);
}

void EndScreenAudio::Describe(engine::FieldTableBuilder<EndScreenAudio>& fields) {
    fields.Struct("victoryClip", &EndScreenAudio::victoryClip, &GameAudioClip::Describe);
}
