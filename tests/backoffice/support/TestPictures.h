#pragma once

#include <cstdint>
#include <vector>

#include "engine/pictures/Picture.h"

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

}  // namespace backofficetest
