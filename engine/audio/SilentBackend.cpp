// Voices that make no sound but keep time, so that game code waiting for a sound to end still
// goes on: a playing voice moves through its clip by pitch x real seconds each frame.
#include <cmath>

#include "engine/audio/detail/AudioBackend.h"

namespace engine::detail {
namespace {

// A voice's id is its index plus one, so 0 never names a voice, and slots are reused rather than
// removed, so ids stay valid while other voices come and go.
class SilentBackend final : public AudioBackend {
public:
    VoiceId CreateVoice() override {
        for (std::size_t i = 0; i < voices.size(); ++i) {
            // With voices 1, 2 and 3 made and 2 destroyed, the next one is 2 again.
            if (!voices[i].inUse) {
                voices[i] = Voice{};
                voices[i].inUse = true;
                return static_cast<VoiceId>(i + 1);
            }
        }
        voices.push_back(Voice{});
        voices.back().inUse = true;
        return static_cast<VoiceId>(voices.size());
    }

    void DestroyVoice(VoiceId voice) override { At(voice) = Voice{}; }

    void Start(VoiceId voice, const std::shared_ptr<const ClipData>& clip, const VoiceMix& mix,
               bool held) override {
        Voice& v = At(voice);
        // Length in seconds, whatever the pitch: 24000 frames at 48000 per second last 0.5. The
        // cast keeps this from being an integer division.
        v.length = static_cast<double>(clip->sound.frames()) / clip->sound.frequency;
        v.playhead = 0.0;
        v.running = true;
        v.held = held;
        Apply(voice, mix);
    }

    void Stop(VoiceId voice) override { At(voice).running = false; }

    void Hold(VoiceId voice, bool held) override { At(voice).held = held; }

    void Apply(VoiceId voice, const VoiceMix& mix) override {
        Voice& v = At(voice);
        v.pitch = mix.pitch;
        v.loop = mix.loop;
    }

    bool Finished(VoiceId voice) override { return !At(voice).running; }

    void SetListenerGain(float) override {}

    void Advance(float seconds) override {
        for (Voice& v : voices) {
            if (!v.running || v.held) {
                continue;
            }
            // Pitch 0 adds nothing, so such a voice stays put and still counts as running.
            v.playhead += static_cast<double>(seconds) * v.pitch;
            if (v.playhead >= v.length) {
                if (v.loop && v.length > 0.0) {
                    // Keeps the overshoot, even over several rounds: with a length of 0.5, a
                    // playhead of 0.7 becomes 0.2. The length test above avoids fmod by zero,
                    // which gives NaN.
                    v.playhead = std::fmod(v.playhead, v.length);
                } else {
                    v.running = false;
                }
            }
        }
    }

    std::vector<float> Render(int) override { return {}; }

private:
    struct Voice {
        bool inUse = false;
        bool running = false;
        bool held = false;
        bool loop = false;
        float pitch = 1.0f;
        double length = 0.0;
        double playhead = 0.0;
    };

    Voice& At(VoiceId voice) { return voices[voice - 1]; }

    std::vector<Voice> voices;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentBackend() {
    return std::make_unique<SilentBackend>();
}

}  // namespace engine::detail
