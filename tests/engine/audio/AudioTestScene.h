#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "SoundBytes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/util/Log.h"
#include "support/EngineFixture.h"

namespace audiotest {

// A running engine with a listener at the origin and the audio output of the test's choice.
class AudioScene : public testsupport::EngineTest {
protected:
    explicit AudioScene(engine::AudioOutput output) {
        audio().SetOutput(output);
        listener = &engine.CreateObject("listener");
        listener->AddComponent<engine::AudioListener>();
    }

    engine::AudioService& audio() { return engine.Service<engine::AudioService>(); }

    static engine::AudioClip Tone(double hertz, double seconds) {
        return engine::AudioClip::Decode(Wav16(Sine(hertz, seconds, 48000), 1, 48000),
                                         "tone " + std::to_string(hertz));
    }

    engine::AudioSource& Source(const engine::AudioClip& clip,
                                const glm::vec3& position = glm::vec3(0.0f)) {
        engine::Object& object = engine.CreateObject("source");
        object.transform.SetPosition(position);
        auto* source = object.AddComponent<engine::AudioSource>();
        source->SetClip(clip);
        return *source;
    }

    engine::Object* listener = nullptr;
    engine::LogCapture log;
};

// Reads what the loopback device plays.
class LoopbackScene : public AudioScene {
protected:
    static constexpr int kRate = engine::AudioService::kLoopbackFrequency;
    // OpenAL ramps gain changes in over its first few hundred frames; measure after them.
    static constexpr int kSettle = 1024;

    LoopbackScene() : AudioScene(engine::AudioOutput::Loopback) {}

    struct Heard {
        std::vector<double> left;
        std::vector<double> right;
        double Level() const { return std::max(Rms(left), Rms(right)); }
        double Hertz() const { return ToneHertz(left, kRate); }
    };

    // The next `seconds` of output, after letting `settle` frames go by.
    Heard Listen(double seconds, int settle = kSettle) {
        audio().RenderSamples(settle);
        const std::vector<float> mix = audio().RenderSamples(static_cast<int>(seconds * kRate));
        const std::span<const float> samples(mix);
        return {ChannelOf(samples, 2, 0), ChannelOf(samples, 2, 1)};
    }
};

}  // namespace audiotest
