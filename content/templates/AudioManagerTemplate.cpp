#include "content/templates/AudioManagerTemplate.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "game/audio/AudioManager.h"
#include "game/common/GameResources.h"

namespace content {

void RegisterAudioManagerTemplate(engine::Engine& engine) {
    engine.RegisterTemplate(std::string(GameResources::audioManagerPath), [](engine::Object& root) {
        auto* manager = root.AddComponent<AudioManager>();
        // Mistakes come often and must not nag; a tip and the end of a shift may stand out.
        manager->sfxAudio.mistakeClip = {engine::AudioClip::Load("Audio/Mistake"), 0.5f};
        manager->sfxAudio.cashRecived = {engine::AudioClip::Load("Audio/CashRegister"), 0.6f};
        manager->endScreenAudio.victoryClip = {engine::AudioClip::Load("Audio/Victory"), 0.7f};
        // At 0.5 the music fades in from half its level when it starts.
        manager->backgroundAudio.gameMusicClip = {engine::AudioClip::Load("Audio/RestaurantMusic"),
                                                  0.5f};
    });
}

}  // namespace content
