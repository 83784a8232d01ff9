// Ogg Vorbis through stb_vorbis. The Debian library already holds the decoder, so only its
// declarations are read here.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <array>
#include <climits>
#include <memory>
#include <string>

#include "engine/audio/detail/SoundDecoders.h"

namespace engine::detail {
namespace {

// Lets unique_ptr close the decoder on every way out of DecodeVorbis, the early error returns
// included.
struct CloseVorbis {
    void operator()(stb_vorbis* vorbis) const { stb_vorbis_close(vorbis); }
};

}  // namespace

std::optional<PcmSound> DecodeVorbis(std::span<const std::uint8_t> bytes, std::string* error) {
    // stb_vorbis takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        *error = "the Ogg Vorbis file is larger than 2 GiB";
        return std::nullopt;
    }
    // Has to run before the decoder is opened, since opening already parses the setup headers.
    if (!CheckOggPages(bytes, error)) {
        *error = "not a whole Ogg Vorbis stream: " + *error;
        return std::nullopt;
    }
    int code = 0;
    const std::unique_ptr<stb_vorbis, CloseVorbis> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr));
    if (!vorbis) {
        *error = "not a readable Ogg Vorbis stream (decoder error " + std::to_string(code) + ")";
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (!AllowedSoundLayout("Ogg Vorbis", info.channels, static_cast<long>(info.sample_rate),
                            error)) {
        return std::nullopt;
    }
    PcmSound sound{info.channels, static_cast<int>(info.sample_rate), {}};
    std::array<short, 8192> block{};
    while (true) {
        // The size passed in counts shorts, but the result counts frames per channel: the 8192
        // shorts hold at most 4096 stereo frames.
        const int frames = stb_vorbis_get_samples_short_interleaved(
            vorbis.get(), info.channels, block.data(), static_cast<int>(block.size()));
        if (frames <= 0) {
            break;
        }
        // Tested before the block is appended, so the samples never grow past the limit, however
        // long the stream runs.
        if (sound.frames() + static_cast<std::size_t>(frames) > kMaxSoundFrames) {
            *error = "the Ogg Vorbis stream is longer than " + std::to_string(kMaxSoundFrames) +
                     " frames";
            return std::nullopt;
        }
        // Only the filled part of the block is copied: 1000 stereo frames are 2000 shorts.
        sound.samples.insert(sound.samples.end(), block.begin(),
                             block.begin() + static_cast<std::ptrdiff_t>(frames) * info.channels);
    }
    if (sound.samples.empty()) {
        *error = "the Ogg Vorbis stream holds no samples";
        return std::nullopt;
    }
    return sound;
}

}  // namespace engine::detail
