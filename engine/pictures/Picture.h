#pragma once

#include <cstdint>
#include <memory>
#include <string>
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

// An area of a picture's pixels, in whole pixels from its top-left corner.
struct PixelArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The pixels of a picture that is decoded only while it is drawn (see PictureStreaming): its
// encoded bytes, or the file that holds them, for good, and its pixels while it has them.
// Changed on the main thread only.
struct PictureStream {
    std::vector<std::uint8_t> encoded;
    std::string file;                  // read when `encoded` is empty
    std::vector<std::uint8_t> pixels;  // empty, or width * height * 4 bytes
    // Its pixels went up to a GPU texture and were dropped here, so it is held once.
    bool onGpu = false;
};

// A displayable picture: the texture's pixels plus the sprite placed on them.
// Pixels are RGBA, 8 bits per channel, rows packed with no padding, TOP ROW FIRST (the order the
// decoders produce; a GL upload must flip it or flip its texture coordinates).
struct Picture {
    Picture() = default;
    // The sprite covers the whole texture, pivot at its centre, 100 pixels per unit.
    Picture(int width, int height, std::vector<std::uint8_t> rgba);

    // Pixels of its own that match its size.
    bool Valid() const;
    // Valid, or streamed with a size: drawable, transparent until its pixels are decoded.
    bool Drawable() const;
    // The pixels a renderer uploads: its own, or its stream's (null while it has none).
    const std::uint8_t* PixelData() const;

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes when valid; empty if streamed
    // Set for a picture whose pixels live in the stream instead of `pixels`; shared by copies.
    std::shared_ptr<PictureStream> stream;

    PixelRect rect;
    glm::vec2 pivot{0.5f, 0.5f};  // as a fraction of `rect`'s size, from its top-left
    float pixelsPerUnit = 100.0f;

    // False for pictures drawn at their own pixel size (text): no mipmaps are made for them.
    bool mipmaps = true;
    // Areas of `pixels` rewritten in place after the picture was handed out, oldest first, so a
    // renderer that uploaded it when it had k of them sends only the areas from k on.
    std::vector<PixelArea> changedAreas;
};

}  // namespace engine
