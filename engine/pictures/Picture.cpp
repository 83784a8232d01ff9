/*
 * Builds a picture around its pixel buffer and tells whether it can be drawn and where its pixels
 * lie, in the picture itself or in its stream.
 */
#include "engine/pictures/Picture.h"

#include <utility>

namespace engine {

Picture::Picture(int width, int height, std::vector<std::uint8_t> rgba)
    : width(width),
      height(height),
      pixels(std::move(rgba)),
      rect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)} {}

bool Picture::Valid() const {
    return width > 0 && height > 0 &&
           pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

bool Picture::Drawable() const {
    return Valid() || (stream != nullptr && width > 0 && height > 0);
}

const std::uint8_t* Picture::PixelData() const {
    if (stream == nullptr) {
        return pixels.data();
    }
    // An empty vector's data() need not be null, so emptiness is tested explicitly.
    return stream->pixels.empty() ? nullptr : stream->pixels.data();
}

}  // namespace engine
