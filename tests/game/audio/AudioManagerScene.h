#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBytes.h"  // tests/engine/audio: WAV bytes of a sine
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/util/Log.h"
#include "game/audio/AudioManager.h"
#include "game/common/GameResources.h"
#include "support/EngineFixture.h"

namespace gameaudiotest {

// Lengths and factors of the test template's clips, chosen apart from each other.
inline constexpr float mistakeSeconds = 0.3f;
inline constexpr float cashSeconds = 0.5f;
inline constexpr float victorySeconds = 0.4f;
inline constexpr float musicSeconds = 1.0f;
inline constexpr float mistakeFactor = 0.4f;
inline constexpr float cashFactor = 0.8f;
inline constexpr float victoryFactor = 0.9f;
inline constexpr glm::vec3 templatePosition{4.0f, 5.0f, 6.0f};

// A running engine on the silent output (sounds keep time, none is heard) with an audio
// manager template of plain tones, placed off the origin.
class AudioManagerScene : public testsupport::EngineTest {
protected:
    AudioManagerScene() {
        engine.Service<engine::AudioService>().SetOutput(engine::AudioOutput::Silent);
        engine.RegisterTemplate(
            std::string(GameResources::audioManagerPath), [](engine::Object& root) {
                root.transform.SetLocalPosition(templatePosition);
                auto* manager = root.AddComponent<AudioManager>();
                manager->sfxAudio.mistakeClip = {Tone(mistakeSeconds), mistakeFactor};
                manager->sfxAudio.cashRecived = {Tone(cashSeconds), cashFactor};
                manager->endScreenAudio.victoryClip = {Tone(victorySeconds), victoryFactor};
                manager->backgroundAudio.gameMusicClip.clip = Tone(musicSeconds);
            });
    }

    static engine::AudioClip Tone(float seconds) {
        constexpr int rate = 22050;
        return engine::AudioClip::Decode(
            audiotest::Wav16(audiotest::Sine(440.0, seconds, rate), 1, rate),
            "tone " + std::to_string(seconds));
    }

    static AudioManager& Manager() {
        AudioManager::Intialize();
        return *AudioManager::instance;
    }

    static engine::AudioSource& SourceAt(const AudioPool& pool, std::size_t index) {
        return *pool.audioPool().at(index);
    }

    engine::LogCapture log;
};

}  // namespace gameaudiotest
