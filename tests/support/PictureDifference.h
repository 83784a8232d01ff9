#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include <glm/glm.hpp>

#include "engine/pictures/Picture.h"

namespace testsupport {

// Where two pictures of the same size part: the largest difference of one channel (of 255),
// and how many pixels (and which one first, from the top left) differ by more than `tolerance`.
struct PictureDifference {
    int largest = 0;
    long over = 0;
    glm::ivec2 firstOver{-1, -1};
};

inline PictureDifference ComparePictures(const engine::Picture& a, const engine::Picture& b,
                                         int tolerance) {
    PictureDifference d;
    const std::size_t size = std::min(a.pixels.size(), b.pixels.size());
    for (std::size_t i = 0; i + 3 < size; i += 4) {
        int pixel = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            pixel = std::max(pixel, std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])));
        }
        d.largest = std::max(d.largest, pixel);
        if (pixel > tolerance && d.over++ == 0) {
            const auto index = static_cast<int>(i / 4);
            d.firstOver = {index % a.width, index / a.width};
        }
    }
    return d;
}

}  // namespace testsupport
