// Our own RIFF/WAVE reader for PCM sounds. Every size read from the file is checked against the
// bytes that are really there before anything is read or allocated.
#include <cstring>
#include <optional>
#include <string>

#include "engine/audio/detail/SoundDecoders.h"

namespace engine::detail {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Little-endian, as RIFF stores its numbers: bytes 0x44 0xAC give 0xAC44, or 44100. The caller
// must make sure that both bytes exist.
std::uint16_t ReadU16(Bytes bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t ReadU32(Bytes bytes, std::size_t at) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool HasTag(Bytes bytes, std::size_t at, const char* tag) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// Views into the caller's bytes, not copies. The optionals tell a missing chunk from an empty one.
struct Chunks {
    std::optional<Bytes> format;
    std::optional<Bytes> data;
};

// The first "fmt " and "data" chunks of the RIFF body (which starts with "WAVE").
std::optional<Chunks> FindChunks(Bytes riff, std::string* error) {
    Chunks found;
    // Starts behind the "WAVE" tag. A body too short to hold any chunk skips the loop, and
    // DecodeWav then reports the missing "fmt " chunk.
    for (std::size_t at = 4; at < riff.size();) {
        if (riff.size() - at < 8) {
            *error = "a chunk header is cut short at byte " + std::to_string(at + 8);
            return std::nullopt;
        }
        const std::string id(reinterpret_cast<const char*>(riff.data() + at), 4);
        const std::size_t size = ReadU32(riff, at + 4);
        // Cannot wrap below zero, because at least 8 bytes were found above.
        const std::size_t left = riff.size() - at - 8;
        if (size > left) {
            *error = "chunk \"" + id + "\" declares " + std::to_string(size) + " bytes but only " +
                     std::to_string(left) + " follow (truncated or damaged)";
            return std::nullopt;
        }
        const Bytes body = riff.subspan(at + 8, size);
        // The first chunk of each kind counts; later ones and unknown kinds are stepped over.
        if (id == "fmt " && !found.format) {
            found.format = body;
        } else if (id == "data" && !found.data) {
            found.data = body;
        }
        // A chunk of 5 bytes at offset 4 puts the next at 4 + 8 + 5 + 1 = 18. If the last pad byte
        // is absent, the offset just passes the end and the loop stops.
        at += 8 + size + (size & 1);  // chunks of odd size carry a pad byte
    }
    return found;
}

}  // namespace

std::optional<PcmSound> DecodeWav(Bytes bytes, std::string* error) {
    if (!HasTag(bytes, 0, "RIFF") || !HasTag(bytes, 8, "WAVE")) {
        *error = "not a WAV file (no RIFF/WAVE header)";
        return std::nullopt;
    }
    const std::size_t riffSize = ReadU32(bytes, 4);
    // The "WAVE" tag at byte 8 proves there are at least 12 bytes, so the subtraction cannot wrap.
    // Bytes beyond the declared size are ignored.
    if (riffSize > bytes.size() - 8) {
        *error = "the RIFF header declares " + std::to_string(riffSize) + " bytes but only " +
                 std::to_string(bytes.size() - 8) + " follow (truncated or damaged)";
        return std::nullopt;
    }
    const std::optional<Chunks> chunks = FindChunks(bytes.subspan(8, riffSize), error);
    if (!chunks) {
        return std::nullopt;
    }
    if (!chunks->format || !chunks->data) {
        *error = chunks->format ? "no \"data\" chunk" : "no \"fmt \" chunk";
        return std::nullopt;
    }
    const Bytes format = *chunks->format;
    // The fields read below end at byte 16; anything after that is not looked at.
    if (format.size() < 16) {
        *error = "the \"fmt \" chunk has " + std::to_string(format.size()) +
                 " bytes; it needs at least 16";
        return std::nullopt;
    }
    const unsigned code = ReadU16(format, 0);
    const unsigned channels = ReadU16(format, 2);
    const std::uint32_t frequency = ReadU32(format, 4);
    const unsigned blockSize = ReadU16(format, 12);
    const unsigned bits = ReadU16(format, 14);
    if (code != 1) {
        *error = "format code " + std::to_string(code) + " is not plain PCM (code 1)";
        return std::nullopt;
    }
    if (bits != 8 && bits != 16) {
        *error = std::to_string(bits) + "-bit samples; only 8 and 16 bits are read";
        return std::nullopt;
    }
    if (!AllowedSoundLayout("WAV", channels, frequency, error)) {
        return std::nullopt;
    }
    // Stereo at 16 bits must give 2 * 16 / 8 = 4. As channels and bits have been checked by now, a
    // match also means blockSize is not zero, which the remainder and division below rely on.
    if (blockSize != channels * bits / 8) {
        *error = "the frame size " + std::to_string(blockSize) + " does not match " +
                 std::to_string(channels) + " channels of " + std::to_string(bits) + " bits";
        return std::nullopt;
    }
    const Bytes data = *chunks->data;
    if (data.size() % blockSize != 0) {
        *error = "the \"data\" chunk of " + std::to_string(data.size()) +
                 " bytes is not a whole number of " + std::to_string(blockSize) + "-byte frames";
        return std::nullopt;
    }
    const std::size_t frames = data.size() / blockSize;
    if (frames == 0 || frames > kMaxSoundFrames) {
        *error = frames == 0 ? "no samples"
                             : "longer than " + std::to_string(kMaxSoundFrames) + " frames";
        return std::nullopt;
    }
    PcmSound sound{static_cast<int>(channels), static_cast<int>(frequency), {}};
    // The frame limit was checked first, so a damaged header cannot ask for more memory than that.
    sound.samples.reserve(frames * channels);
    if (bits == 8) {
        for (const std::uint8_t sample : data) {  // unsigned, centred on 128
            // Spreads 8 bits over the 16-bit range: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            sound.samples.push_back(static_cast<std::int16_t>((sample - 128) * 256));
        }
    } else {
        // Whole frames of 2 or 4 bytes make the data size even, so the second byte of each pair is
        // there.
        for (std::size_t at = 0; at < data.size(); at += 2) {
            // The cast reads the bits as signed: 0xFFFF becomes -1.
            sound.samples.push_back(static_cast<std::int16_t>(ReadU16(data, at)));
        }
    }
    return sound;
}

}  // namespace engine::detail
