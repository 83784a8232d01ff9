/*
 * Toggles the game-wide mute and swaps the button's picture to match. The mute state lives in
 * AudioManager, not here, so Awake and each click read it back through ShowState.
 */
#include "game/audio/MuteButton.h"

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/ui/Image.h"
#include "engine/util/Log.h"
#include "game/audio/AudioManager.h"

void MuteButton::Awake() {
    image = engine::Ref(object().GetComponent<engine::Image>());
    if (!image) {
        engine::Log::Error("mute button \"" + object().name +
                           "\" has no Image on its object; it cannot show the mute state");
    }
    ShowState();
}

void MuteButton::MuteButtonClicked() {
    AudioManager::SetMuted(!AudioManager::muted());
    ShowState();
}

void MuteButton::ShowState() {
    // Without an Image only the picture is skipped; a click still toggles the mute.
    if (engine::Image* holder = image.Get()) {
        // Read only in Awake and on a click, so a mute changed elsewhere does not show until then.
        holder->picture = AudioManager::muted() ? muted : unmuted;
    }
}

void MuteButton::Describe(engine::ComponentType<MuteButton>& type) {
    type.Field("muted", &MuteButton::muted).Field("unmuted", &MuteButton::unmuted);
    type.Method("MuteButtonClicked", &MuteButton::MuteButtonClicked);
}
