/*
 * Turns encoded sound bytes, given directly or read through Resources, into a shared clip whose
 * accessors fall back to an empty name or 0 when there is no data.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <optional>
#include <vector>

#include "engine/audio/detail/ClipData.h"
#include "engine/files/Resources.h"
#include "engine/util/Log.h"

namespace engine {

AudioClip AudioClip::Decode(std::span<const std::uint8_t> bytes, std::string name) {
    std::string error;
    std::optional<detail::PcmSound> sound = detail::DecodeSound(bytes, &error);
    if (!sound) {
        Log::Error("sound \"" + name + "\" does not decode: " + error +
                   "; give a PCM WAV (8 or 16 bits) or an Ogg Vorbis file, mono or stereo");
        return {};
    }
    // Atomic, so decoding on several threads still gives distinct ids; the increment comes first,
    // so they start at 1, and bytes that fail to decode use none up.
    static std::atomic<std::uint64_t> lastId{0};
    auto data = std::make_shared<detail::ClipData>();
    data->id = ++lastId;
    data->name = std::move(name);
    data->sound = std::move(*sound);
    AudioClip clip;
    clip.data = std::move(data);
    return clip;
}

AudioClip AudioClip::Load(std::string_view path) {
    const std::optional<std::vector<std::uint8_t>> bytes =
        Resources::LoadBytes(path, ResourceKind::Sound);
    if (!bytes) {
        return {};  // Resources has said why
    }
    return Decode(*bytes, std::string(path));
}

const std::string& AudioClip::name() const {
    // Static, so the returned reference outlives the call when there is no clip.
    static const std::string none;
    return data ? data->name : none;
}

int AudioClip::channels() const {
    return data ? data->sound.channels : 0;
}

int AudioClip::frequency() const {
    return data ? data->sound.frequency : 0;
}

int AudioClip::samples() const {
    return data ? static_cast<int>(data->sound.frames()) : 0;
}

// Divides in double before narrowing: 66150 frames at 44100 Hz give 1.5 seconds, whatever the
// channel count.
float AudioClip::length() const {
    return data ? static_cast<float>(static_cast<double>(data->sound.frames()) /
                                     data->sound.frequency)
                : 0.0f;
}

}  // namespace engine
