#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// A PNG writer of our own for the tests, independent of the codec under test: it stores the
// image data in uncompressed deflate blocks, so the bytes on disk are laid out exactly as the
// rows are given. Colour types: 0 grey, 2 RGB, 6 RGBA, all 8 bits per channel.
namespace rawpng {

inline std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

inline void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

inline void PutChunk(std::vector<std::uint8_t>& out, std::string_view type,
                     const std::vector<std::uint8_t>& data) {
    PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian32(out, Crc32(out.data() + typeAt, out.size() - typeAt, 0));
}

// A zlib stream of stored blocks.
inline std::vector<std::uint8_t> Stored(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> out = {0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(~length));
        out.push_back(static_cast<std::uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian32(out, (b << 16) | a);
    return out;
}

// A PNG declaring `width` x `height` whose image data is `scanlines` (filter byte + pixels per
// row), which need not match the declared size.
inline std::vector<std::uint8_t> File(std::uint32_t width, std::uint32_t height, int colourType,
                                      const std::vector<std::uint8_t>& scanlines) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    PutBigEndian32(header, width);
    PutBigEndian32(header, height);
    header.insert(header.end(), {8, static_cast<std::uint8_t>(colourType), 0, 0, 0});
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", Stored(scanlines));
    PutChunk(out, "IEND", {});
    return out;
}

// Rows top first, each of width * channels bytes.
inline std::vector<std::uint8_t> Image(std::uint32_t width, int colourType,
                                       const std::vector<std::vector<std::uint8_t>>& rows) {
    std::vector<std::uint8_t> scanlines;
    for (const auto& row : rows) {
        scanlines.push_back(0);  // filter: none
        scanlines.insert(scanlines.end(), row.begin(), row.end());
    }
    return File(width, static_cast<std::uint32_t>(rows.size()), colourType, scanlines);
}

}  // namespace rawpng
