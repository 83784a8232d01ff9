#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::detail {

// A decoded sound: 16-bit samples with the channels interleaved, left first.
struct PcmSound {
    int channels = 0;   // 1 or 2
    int frequency = 0;  // frames per second
    std::vector<std::int16_t> samples;

    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Compressed sounds can expand enormously; longer ones are refused rather than decoded.
inline constexpr std::size_t kMaxSoundFrames = std::size_t{48000} * 60 * 20;
inline constexpr long kMaxSoundFrequency = 192000;

// WAV or Ogg Vorbis, told apart by the bytes' signature; the file name plays no part.
std::optional<PcmSound> DecodeSound(std::span<const std::uint8_t> bytes, std::string* error);

// Per-format decoders; `error` is never null and gets the reason when nothing is returned.
// Nothing is logged here, so the caller can say which sound it was.
std::optional<PcmSound> DecodeWav(std::span<const std::uint8_t> bytes, std::string* error);
std::optional<PcmSound> DecodeVorbis(std::span<const std::uint8_t> bytes, std::string* error);

// True when `bytes` are whole Ogg pages, each with a matching checksum.
bool CheckOggPages(std::span<const std::uint8_t> bytes, std::string* error);

// True when a sound of that layout may be decoded; else sets `*error`, naming `format`.
bool AllowedSoundLayout(std::string_view format, long channels, long frequency, std::string* error);

}  // namespace engine::detail
