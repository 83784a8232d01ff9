/*
 * Picks a decoder by the first four bytes of the data and holds the layout limits that the WAV and
 * Vorbis decoders both apply once they have read their headers.
 */
#include <cstring>
#include <string>

#include "engine/audio/detail/SoundDecoders.h"

namespace engine::detail {

std::optional<PcmSound> DecodeSound(std::span<const std::uint8_t> bytes, std::string* error) {
    const auto startsWith = [&](const char* tag) {
        // The size test comes first so that memcmp never reads past a short input.
        return bytes.size() >= 4 && std::memcmp(bytes.data(), tag, 4) == 0;
    };
    if (startsWith("RIFF")) {
        return DecodeWav(bytes, error);
    }
    if (startsWith("OggS")) {
        return DecodeVorbis(bytes, error);
    }
    *error = bytes.empty() ? "no bytes" : "neither WAV nor Ogg Vorbis";
    return std::nullopt;
}

bool AllowedSoundLayout(std::string_view format, long channels, long frequency,
                        std::string* error) {
    if (channels != 1 && channels != 2) {
        *error = std::string(format) + " with " + std::to_string(channels) +
                 " channels; only mono and stereo are played";
        return false;
    }
    // The lower bound also matters later: SilentBackend divides by the frequency to get a clip's
    // length.
    if (frequency < 1 || frequency > kMaxSoundFrequency) {
        *error = std::string(format) + " at " + std::to_string(frequency) +
                 " frames per second; 1 to " + std::to_string(kMaxSoundFrequency) + " are played";
        return false;
    }
    return true;
}

}  // namespace engine::detail
