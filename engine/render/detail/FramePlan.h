#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"

namespace engine::detail {

// One mesh in the world: a MeshRenderer, a sprite on the shared quad, or a FigureBatch's
// palette.
struct WorldDraw {
    std::shared_ptr<const Mesh> mesh;
    glm::mat4 model{1.0f};
    // A palette: `partCount` matrices from FramePlan::parts place the mesh's slots, and
    // `model` is unused. 0: `model` places the whole mesh.
    std::uint32_t firstPart = 0;
    std::uint32_t partCount = 0;
    glm::vec4 colour{1.0f};
    std::shared_ptr<const Picture> texture;  // null: plain white
    glm::vec2 uvOffset{0.0f};                // texture coordinate = uv * uvScale + uvOffset
    glm::vec2 uvScale{1.0f};
    bool lit = true;
};

// World lists are placed on the target by a palette of matrices, one slot each, so lists of
// several placements share draw calls and every vertex is placed exactly as a call of its own
// would place it. Slot 0 is the camera alone (the screen, for screen lists): the world lists past
// the palette are moved into the world when batched and drawn through it.
inline constexpr std::size_t listPaletteSize = 128;

// The slot of the world list with this index into FramePlan::listModels; 0: past the palette.
inline std::uint8_t PaletteSlot(std::uint32_t model) {
    return model + 1 < listPaletteSize ? static_cast<std::uint8_t>(model + 1) : 0;
}

// One item of a submitted draw list, as it came.
struct ListItem {
    bool world = false;
    std::uint32_t model = 0;  // into FramePlan::listModels, for world items
    std::shared_ptr<const Picture> texture;
    bool clipped = false;
    Rect clip;                     // in the list's own space
    std::uint32_t firstIndex = 0;  // into FramePlan::itemIndices
    std::uint32_t indexCount = 0;
};

// The vertices of one world list past the palette, and the matrix that takes them into the
// world.
struct WorldSpan {
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t model = 0;  // into FramePlan::listModels
};

// One draw call of draw-list geometry: a run of `listIndices`, each vertex placed by its
// palette slot (`listSlots`).
struct ListBatch {
    bool world = false;
    std::shared_ptr<const Picture> texture;
    bool clipped = false;
    Rect clip;  // in target pixels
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
    std::vector<glm::mat4> parts;    // the palettes' matrices; all zero: the part is hidden

    // What the lists submitted, in order, and the batches BatchLists makes of it.
    std::vector<DrawVertex> listVertices;
    std::vector<std::uint8_t> listSlots;  // per vertex
    std::vector<glm::mat4> listModels;
    std::vector<WorldSpan> worldSpans;
    std::vector<ListItem> listItems;
    std::vector<std::uint32_t> itemIndices;
    std::vector<std::uint32_t> listIndices;  // the batches' runs
    std::vector<ListBatch> batches;

    // Keeps the capacity, so steady frames stop allocating.
    void Clear() {
        opaque.clear();
        sprites.clear();
        parts.clear();
        listVertices.clear();
        listSlots.clear();
        listModels.clear();
        worldSpans.clear();
        listItems.clear();
        itemIndices.clear();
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
