#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Rect.h"

namespace engine {

struct Picture;

// A vertex of 2D or flat 3D geometry (UI, text, sprites): position, texture coordinate and a
// colour that multiplies the texture.
// uv (0, 0) is the picture's bottom-left corner and (1, 1) its top-right.
struct DrawVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::u8vec4 colour{255, 255, 255, 255};
};

// A run of triangles of one DrawList sharing a texture and a clip. No texture means plain white,
// so the vertex colour shows as is. Pictures are uploaded once per picture object and kept while
// someone holds the picture.
struct DrawItem {
    std::shared_ptr<const Picture> texture;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;  // three per triangle
    bool clipped = false;
    // Used when `clipped`: in the list's own space, (0, 0) at the bottom left: the target's pixels
    // for a screen list, the model's plane (a canvas's pixels) for a world list.
    Rect clip;
};

// Geometry drawn in item order, later over earlier (UI sibling order is draw order). Indices
// refer to `vertices` of the same list. Clear() keeps the capacity, so a list rebuilt every frame
// stops allocating once it has grown. Consecutive items with the same texture and clip are
// batched into one draw call by the renderer.
struct DrawList {
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawItem> items;

    void Clear() {
        vertices.clear();
        indices.clear();
        items.clear();
    }
};

}  // namespace engine
