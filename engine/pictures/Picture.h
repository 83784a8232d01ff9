#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

// A sub-rectangle of a picture's pixels, in pixels from the picture's top-left corner.
struct PixelRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// A displayable picture: the texture's pixels plus the sprite placed on them.
// Pixels are RGBA, 8 bits per channel, rows packed with no padding, TOP ROW FIRST (the order the
// decoders produce; a GL upload must flip it or flip its texture coordinates).
struct Picture {
    Picture() = default;
    // The sprite covers the whole texture, pivot at its centre, 100 pixels per unit.
    Picture(int width, int height, std::vector<std::uint8_t> rgba);

    bool Valid() const;

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes when valid

    PixelRect rect;
    glm::vec2 pivot{0.5f, 0.5f};  // as a fraction of `rect`'s size, from its top-left
    float pixelsPerUnit = 100.0f;
};

}  // namespace engine
