#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

namespace detail {
struct ClipData;
}

// A decoded sound (16-bit PCM, mono or stereo). Copies are cheap and share the samples; the
// samples and any device buffer made from them go when the last copy goes. A default-made clip
// is "no clip", which is also what a failed load gives.
class AudioClip {
public:
    AudioClip() = default;

    // WAV (PCM, 8 or 16 bits) or Ogg Vorbis, told apart by the bytes' signature. Bytes that do
    // not decode give no clip, logged with `name` and the reason.
    static AudioClip Decode(std::span<const std::uint8_t> bytes, std::string name);
    // The sound resource at `path` ("Audio/Mistake": .ogg, else .wav, in the assets folder); the
    // clip is named after the path. Missing or undecodable: no clip, logged.
    static AudioClip Load(std::string_view path);

    explicit operator bool() const { return data != nullptr; }
    // Empty, or 0, for no clip.
    const std::string& name() const;
    int channels() const;
    int frequency() const;
    int samples() const;   // frames: samples per channel
    float length() const;  // seconds

    // The same clip, not merely an equal one.
    friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.data == b.data; }

    const std::shared_ptr<const detail::ClipData>& shared() const { return data; }

private:
    std::shared_ptr<const detail::ClipData> data;
};

}  // namespace engine
