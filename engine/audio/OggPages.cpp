// stb_vorbis trusts the stream it is given: some damaged setup headers make it free memory it
// never allocated. Every Ogg page carries a CRC, so checking each page's bounds and checksum
// first keeps damaged files away from the decoder.
#include <array>
#include <cstring>
#include <string>

#include "engine/audio/detail/SoundDecoders.h"

namespace engine::detail {
namespace {

constexpr std::size_t kPageHeaderSize = 27;

// Ogg's CRC-32: polynomial 0x04c11db7, not reflected, starting from 0.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
        }
        table[i] = crc;
    }
    return table;
}();

// The page's checksum, computed with its own checksum field (bytes 22-25) taken as zero.
std::uint32_t PageCrc(std::span<const std::uint8_t> page) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const std::uint8_t byte = i >= 22 && i < 26 ? 0 : page[i];
        crc = (crc << 8) ^ kCrcTable[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

}  // namespace

bool CheckOggPages(std::span<const std::uint8_t> bytes, std::string* error) {
    std::size_t at = 0;
    for (int page = 1; at < bytes.size(); ++page) {
        const std::size_t left = bytes.size() - at;
        const std::string which = "Ogg page " + std::to_string(page);
        if (left < kPageHeaderSize || std::memcmp(bytes.data() + at, "OggS", 4) != 0) {
            *error = which + (left < kPageHeaderSize ? " is cut short" : " has no page signature");
            return false;
        }
        const std::size_t segments = bytes[at + 26];
        if (left < kPageHeaderSize + segments) {
            *error = which + " is cut short";
            return false;
        }
        std::size_t size = kPageHeaderSize + segments;
        for (std::size_t s = 0; s < segments; ++s) {
            size += bytes[at + kPageHeaderSize + s];
        }
        if (left < size) {
            *error = which + " declares " + std::to_string(size) + " bytes but only " +
                     std::to_string(left) + " remain (truncated)";
            return false;
        }
        const std::span<const std::uint8_t> body = bytes.subspan(at, size);
        const std::uint32_t stored =
            static_cast<std::uint32_t>(body[22]) | static_cast<std::uint32_t>(body[23]) << 8 |
            static_cast<std::uint32_t>(body[24]) << 16 | static_cast<std::uint32_t>(body[25]) << 24;
        if (PageCrc(body) != stored) {
            *error = which + " fails its checksum (damaged)";
            return false;
        }
        at += size;
    }
    if (at == 0) {
        *error = "no Ogg pages";
        return false;
    }
    return true;
}

}  // namespace engine::detail
