#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Picture;

// A vertex of 2D or flat 3D geometry (UI, text, sprites): position, texture coordinate and a
// colour that multiplies the texture.
struct DrawVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::u8vec4 colour{255, 255, 255, 255};
};

// A rectangle in the target's pixels, (0, 0) at the bottom left.
struct PixelClip {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// One textured triangle list. No texture means plain white, so the vertex colour shows as is.
// Pictures are uploaded once per picture object and kept while someone holds the picture.
struct DrawItem {
    std::shared_ptr<const Picture> texture;
    std::vector<DrawVertex> vertices;
    std::vector<std::uint16_t> indices;  // triangles; three per face
    bool clipped = false;
    PixelClip clip;  // used when `clipped`
};

// Items drawn in order, later over earlier (UI sibling order is draw order). Consecutive items
// with the same texture and clip are batched into one draw call by the renderer.
struct DrawList {
    std::vector<DrawItem> items;
    void Clear() { items.clear(); }
};

}  // namespace engine
