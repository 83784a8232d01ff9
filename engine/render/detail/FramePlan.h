#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"

namespace engine::detail {

// One mesh in the world: a MeshRenderer, or a sprite on the shared quad.
struct WorldDraw {
    std::shared_ptr<const Mesh> mesh;
    glm::mat4 model{1.0f};
    glm::vec4 colour{1.0f};
    std::shared_ptr<const Picture> texture;  // null: plain white
    glm::vec2 uvOffset{0.0f};                // texture coordinate = uv * uvScale + uvOffset
    glm::vec2 uvScale{1.0f};
    bool lit = true;
};

// One draw call of draw-list geometry: a run of `indices` of the frame's merged list buffers.
struct ListBatch {
    bool world = false;
    glm::mat4 model{1.0f};  // for world lists
    std::shared_ptr<const Picture> texture;
    bool clipped = false;
    Rect clip;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// Everything one frame draws, in order, for a backend to carry out. Without a camera the world
// lists (opaque, sprites, world batches) are empty.
struct FramePlan {
    glm::ivec2 screenSize{1, 1};
    glm::vec4 clearColour{0.0f};

    bool hasCamera = false;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec4 viewport{0.0f};                     // x, y, width, height in pixels
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // unit length, where the light travels
    glm::vec3 lightColour{1.0f};
    glm::vec3 ambientColour{0.0f};

    std::vector<WorldDraw> opaque;
    std::vector<WorldDraw> sprites;  // back to front

    std::vector<DrawVertex> listVertices;
    std::vector<std::uint32_t> listIndices;
    std::vector<ListBatch> batches;

    // Keeps the capacity, so steady frames stop allocating.
    void Clear() {
        opaque.clear();
        sprites.clear();
        listVertices.clear();
        listIndices.clear();
        batches.clear();
        hasCamera = false;
    }
};

struct DrawCounts {
    int drawCalls = 0;
    int triangles = 0;
    int textures = 0;  // pictures held on the GPU after the frame
};

}  // namespace engine::detail
