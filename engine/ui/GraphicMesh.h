#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Rect.h"
#include "engine/render/DrawList.h"

namespace engine {

struct Picture;

// Where a graphic writes its triangles: vertices are given in the graphic's local space and land
// in the DrawList in canvas pixels. Consecutive triangles with the same texture and clip share
// one DrawItem, also across graphics.
//
// Texture coordinates are the renderer's: (0, 0) at a picture's bottom-left corner, (1, 1) at its
// top-right one.
class GraphicMesh {
public:
    // `clip` (canvas pixels) may be null: not clipped. Both must outlive the writer.
    GraphicMesh(DrawList& list, const glm::mat4& canvasFromLocal, const Rect& localRect,
                const Rect* clip);

    // The graphic's rectangle in its local space.
    const Rect& rect() const { return localRect; }

    // The texture of the triangles that follow; none is plain white.
    void SetTexture(const std::shared_ptr<const Picture>& picture);
    std::uint32_t AddVertex(glm::vec2 local, glm::vec2 uv, glm::u8vec4 colour);
    // Indices returned by AddVertex of this writer; others are refused (logged).
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Two triangles over `local`; `uvMin` is the texture coordinate of its bottom-left corner,
    // `uvMax` of its top-right one.
    void AddQuad(const Rect& local, glm::vec2 uvMin, glm::vec2 uvMax, glm::u8vec4 colour);

private:
    DrawItem& CurrentItem();

    DrawList& list;
    const glm::mat4& canvasFromLocal;
    Rect localRect;
    const Rect* clip;
    std::shared_ptr<const Picture> texture;
    std::uint32_t firstVertex;
    bool itemOpen = false;
};

// A colour with 0-1 channels as a vertex colour.
glm::u8vec4 ToVertexColour(const glm::vec4& colour);

}  // namespace engine
