/*
 * Appends one graphic's triangles to a draw list that other graphics also write to. AddVertex
 * transforms points into canvas space and returns their index in the shared vertex array;
 * AddTriangle checks such indices and adds them to the item CurrentItem picks. SetTexture only
 * marks that a new item may be needed, so a texture without triangles leaves no item behind.
 */
#include "engine/ui/GraphicMesh.h"

#include <string>

#include "engine/util/Log.h"

namespace engine {
namespace {

bool SameClip(const DrawItem& item, const Rect* clip) {
    if (clip == nullptr) {
        return !item.clipped;
    }
    return item.clipped && item.clip.x == clip->x && item.clip.y == clip->y &&
           item.clip.width == clip->width && item.clip.height == clip->height;
}

}  // namespace

glm::u8vec4 ToVertexColour(const glm::vec4& colour) {
    // The added 0.5 turns the truncating casts into rounding: 0.5 becomes 128, and 1 becomes
    // 255.5, which is cut to 255. Clamping first keeps the value inside a byte.
    const glm::vec4 c = glm::clamp(colour, 0.0f, 1.0f) * 255.0f + 0.5f;
    return {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
            static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.a)};
}

GraphicMesh::GraphicMesh(DrawList& list, const glm::mat4& canvasFromLocal, const Rect& localRect,
                         const Rect* clip)
    : list(list),
      canvasFromLocal(canvasFromLocal),
      localRect(localRect),
      clip(clip),
      firstVertex(static_cast<std::uint32_t>(list.vertices.size())) {}

void GraphicMesh::SetTexture(const std::shared_ptr<const Picture>& picture) {
    // Setting the same picture again leaves the open item as it is, so the batch isn't broken.
    if (picture != texture) {
        texture = picture;
        itemOpen = false;
    }
}

std::uint32_t GraphicMesh::AddVertex(glm::vec2 local, glm::vec2 uv, glm::u8vec4 colour) {
    // The product with (x, y, 0, 1), summed in the order the full product sums it.
    const glm::vec3 position((canvasFromLocal[0] * local.x + canvasFromLocal[1] * local.y) +
                             canvasFromLocal[3]);
    list.vertices.push_back(DrawVertex{position, uv, colour});
    return static_cast<std::uint32_t>(list.vertices.size() - 1);
}

DrawItem& GraphicMesh::CurrentItem() {
    const auto indexEnd = static_cast<std::uint32_t>(list.indices.size());
    if (!itemOpen) {
        itemOpen = true;
        // The last item can grow only if its indices end where the new ones begin: first 6 and
        // count 12 need an index array of exactly 18. Otherwise its range would cover indices that
        // aren't its own.
        const bool extendLast =
            !list.items.empty() && list.items.back().texture == texture &&
            SameClip(list.items.back(), clip) &&
            list.items.back().firstIndex + list.items.back().indexCount == indexEnd;
        if (!extendLast) {
            DrawItem item;
            item.texture = texture;
            item.firstIndex = indexEnd;
            item.clipped = clip != nullptr;
            if (clip != nullptr) {
                item.clip = *clip;
            }
            list.items.push_back(std::move(item));
        }
    }
    return list.items.back();
}

void GraphicMesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const auto end = static_cast<std::uint32_t>(list.vertices.size());
    // All three are checked before anything is written, so a refused triangle leaves neither stray
    // indices nor an empty item.
    for (const std::uint32_t index : {a, b, c}) {
        if (index < firstVertex || index >= end) {
            Log::Error("GraphicMesh.AddTriangle: vertex " + std::to_string(index) +
                       " was not added by this graphic; the triangle is left out");
            return;
        }
    }
    DrawItem& item = CurrentItem();
    list.indices.push_back(a);
    list.indices.push_back(b);
    list.indices.push_back(c);
    item.indexCount += 3;
}

void GraphicMesh::AddQuad(const Rect& local, glm::vec2 uvMin, glm::vec2 uvMax, glm::u8vec4 colour) {
    const std::uint32_t bl = AddVertex(local.min(), uvMin, colour);
    const std::uint32_t tl =
        AddVertex({local.x, local.y + local.height}, {uvMin.x, uvMax.y}, colour);
    const std::uint32_t tr = AddVertex(local.max(), uvMax, colour);
    const std::uint32_t br =
        AddVertex({local.x + local.width, local.y}, {uvMax.x, uvMin.y}, colour);
    // Both triangles run the same way round and share the diagonal from bottom-left to top-right.
    AddTriangle(bl, tl, tr);
    AddTriangle(tr, br, bl);
}

}  // namespace engine
