#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;

enum class AudioOutput {
    Device,    // the sound card (OpenAL's default device unless one is named)
    Loopback,  // OpenAL's loopback device, mixed on demand by RenderSamples
    Silent,    // no sound; playing sounds still end when their clip has run its course
};

// The audio of one Engine: its output device and context, and every voice of its AudioSources.
// The output opens when first needed. A Device that cannot open (no sound card) is logged once
// and replaced by Silent, and so is a Loopback that OpenAL lacks, so the game never depends on
// hearing.
//
// Timing: a voice starts when Play is called; in the frame's AudioClock slot the silent output
// moves each playing voice on by pitch x unscaled frame time (paused voices and pitch 0 stand
// still), and a voice that reaches its clip's end stops unless it loops. Devices keep their own
// time, and the loopback device's time moves only as RenderSamples mixes. Source positions and the
// listener follow their objects in the AudioFollow slot, after the frame is drawn.
class AudioService : public EngineService {
public:
    static constexpr int kLoopbackFrequency = 48000;

    explicit AudioService(Engine& engine);
    ~AudioService() override;
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // Takes effect when the output next opens; an output already open is closed at once and
    // every sound stops. `deviceName` names an OpenAL device; empty means the system default.
    void SetOutput(AudioOutput output, std::string deviceName = {});
    // The output in use, opening it if needed.
    AudioOutput ActiveOutput();

    // Loopback only: mixes the next `frames` frames of everything playing, 48 kHz stereo
    // floats, left first. Other outputs give nothing (logged).
    std::vector<float> RenderSamples(int frames);

private:
    friend class AudioSource;
    friend class AudioListener;
    class Impl;

    void Play(AudioSource& source);
    void PlayOneShot(AudioSource& source, const AudioClip& clip, float volumeScale);
    void Stop(const AudioSource& source, bool oneShotsToo);
    void Pause(const AudioSource& source, bool paused);
    bool IsPlaying(const AudioSource& source);
    void SettingsChanged(const AudioSource& source);
    void Release(const AudioSource& source);
    void ListenerEnabled(AudioListener& listener, bool enabled);

    Engine& owner;
    std::uint64_t clockHook = 0;
    std::uint64_t followHook = 0;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
