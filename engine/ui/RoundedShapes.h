#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/ui/Image.h"

namespace engine {

struct Picture;

enum class RoundedStyle { Filled, Outlined };

// The UI's rounded rectangles, all cut from one white picture made once per process, so every
// rounded image and its shadow on a screen share a texture and batch into a few draw calls. The
// edges are antialiased; images tint them with their colour.
struct RoundedShapes {
    // In picture pixels: a corner's radius, the outline's width, and how far the shadow's blur
    // reaches past the shape.
    static constexpr int radius = 32;
    static constexpr int outlineWidth = 4;
    static constexpr int shadowReach = 24;

    std::shared_ptr<const Picture> picture;
    PictureSlices filled;
    PictureSlices outlined;
    PictureSlices shadow;

    static const RoundedShapes& Shared();
};

// Makes `image` a sliced rounded rectangle from the shared picture, with corners of `radius` UI
// units; an outline is radius / 8 units wide.
void MakeRounded(Image& image, float radius, RoundedStyle style = RoundedStyle::Filled);
// Gives a rounded image a soft shadow of its own shape, `offset` UI units away, of `colour`.
void AddRoundedShadow(Image& image, glm::vec2 offset = {0.0f, -6.0f},
                      glm::vec4 colour = {0.0f, 0.0f, 0.0f, 0.22f});

}  // namespace engine
