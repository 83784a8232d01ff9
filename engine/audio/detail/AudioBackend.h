#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/detail/ClipData.h"
#include "engine/audio/detail/VoiceMix.h"

namespace engine::detail {

using VoiceId = std::uint32_t;  // 0 = no voice

// One way of making voices heard: an OpenAL device, the OpenAL loopback device, or silence
// that only keeps time. The AudioService decides what plays; a backend only carries it out.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // 0 when no more voices can be made.
    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;
    // Plays `clip` from its start. A held voice waits at the start until it is let go.
    virtual void Start(VoiceId voice, const std::shared_ptr<const ClipData>& clip,
                       const VoiceMix& mix, bool held) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // Holds a playing voice where it is, or lets a held one go on.
    virtual void Hold(VoiceId voice, bool held) = 0;
    virtual void Apply(VoiceId voice, const VoiceMix& mix) = 0;
    // A started voice that is not held and has run to its end (or could not start).
    virtual bool Finished(VoiceId voice) = 0;
    virtual void SetListenerGain(float gain) = 0;
    // Once a frame: `seconds` of real time have passed. Buffers of clips nobody holds go.
    virtual void Advance(float seconds) = 0;
    // The loopback device mixes the next `frames` frames, interleaved stereo floats; the
    // others have nothing to give.
    virtual std::vector<float> Render(int frames) = 0;
};

inline constexpr int kLoopbackFrequency = 48000;

// Null when the device cannot be opened; `deviceName` empty = the system's default.
std::unique_ptr<AudioBackend> OpenDeviceBackend(const std::string& deviceName);
// Null (with the reason in `*error`) when OpenAL has no loopback device.
std::unique_ptr<AudioBackend> OpenLoopbackBackend(std::string* error);
std::unique_ptr<AudioBackend> MakeSilentBackend();

}  // namespace engine::detail
