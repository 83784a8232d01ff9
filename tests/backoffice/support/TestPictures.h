#pragma once

#include <cstdint>
#include <vector>

#include "engine/pictures/Picture.h"
#include "engine/pictures/PictureCodec.h"

namespace backofficetest {

// A picture of one colour.
inline engine::Picture SolidPicture(int width, int height, std::uint8_t r, std::uint8_t g,
                                    std::uint8_t b, std::uint8_t a = 255) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int i = 0; i < width * height; ++i) {
        pixels.insert(pixels.end(), {r, g, b, a});
    }
    return engine::Picture(width, height, std::move(pixels));
}

// A real 1x1 PNG whose header (with its checksum made to match) declares `side` x `side`
// pixels: a small file that would take gigabytes once decoded.
inline std::vector<std::uint8_t> PngDeclaring(std::uint32_t side) {
    std::vector<std::uint8_t> png = *engine::EncodePng(SolidPicture(1, 1, 9, 9, 9));
    constexpr std::size_t kType = 12;  // "IHDR", then width and height from byte 16
    for (const std::size_t at : {kType + 4, kType + 8}) {
        for (int b = 0; b < 4; ++b) {
            png[at + b] = static_cast<std::uint8_t>(side >> (24 - 8 * b));
        }
    }
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = kType; i < kType + 17; ++i) {
        crc ^= png[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    crc ^= 0xffffffffu;
    for (int b = 0; b < 4; ++b) {
        png[kType + 17 + b] = static_cast<std::uint8_t>(crc >> (24 - 8 * b));
    }
    return png;
}

}  // namespace backofficetest
