/*
 * Turns the scene into the plan a backend draws. PlanWorld stores the camera and light first,
 * since sprite depths need the view, then appends meshes and figures to the opaque draws and the
 * sorted sprites to their own vector. PlanList copies submitted draw lists into shared buffers,
 * shifting their indices to where their vertices landed and giving each vertex a palette slot.
 * Input that cannot be drawn is skipped or drawn white and reported through a OnceLog, while a
 * MeshCheck spares the index scan for meshes that passed it before. Both are useful only if the
 * caller keeps them from frame to frame.
 */
#include "engine/render/detail/FramePlanner.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/FigureBatch.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/detail/RenderRegistry.h"
#include "engine/util/Log.h"

namespace engine::detail {
namespace {

bool HasSpritePixels(const Picture& picture) {
    return picture.Drawable() && picture.rect.width > 0.0f && picture.rect.height > 0.0f;
}

std::string Describe(const char* component, const Object& owner) {
    return std::string(component) + " on '" + owner.name + "'";
}

// A null texture passes through without a report, as it already means plain white.
std::shared_ptr<const Picture> CheckedTexture(const std::shared_ptr<const Picture>& texture,
                                              const char* component, const Object& owner,
                                              OnceLog& problems) {
    if (texture == nullptr || texture->Drawable()) {
        return texture;
    }
    problems.Error(Describe(component, owner) + ": its picture has no pixels; drawing it white");
    return nullptr;
}

void PlanMeshes(FramePlan& plan, const RenderRegistry& registry, MeshCheck& meshes,
                OnceLog& problems) {
    for (const Ref<MeshRenderer>& ref : registry.meshes) {
        const MeshRenderer* renderer = ref.Get();
        if (renderer == nullptr || renderer->mesh == nullptr) {
            continue;
        }
        if (!meshes.Drawable(renderer->mesh)) {
            problems.Error(Describe("MeshRenderer", renderer->object()) +
                           ": its mesh has no triangles, indices past its vertices or not three "
                           "per triangle; not drawn");
            continue;
        }
        WorldDraw draw;
        draw.mesh = renderer->mesh;
        draw.model = renderer->object().transform.localToWorldMatrix();
        draw.colour = renderer->material.colour;
        draw.texture = CheckedTexture(renderer->material.texture, "MeshRenderer",
                                      renderer->object(), problems);
        draw.lit = renderer->material.lit;
        plan.opaque.push_back(std::move(draw));
    }
}

// Each part follows its object; a part whose object is gone or inactive collapses to nothing.
void PlanFigures(FramePlan& plan, const RenderRegistry& registry, OnceLog& problems) {
    for (const Ref<FigureBatch>& ref : registry.figures) {
        const FigureBatch* figure = ref.Get();
        if (figure == nullptr) {
            continue;
        }
        for (const FigureBatch::Draw& merged : figure->draws()) {
            WorldDraw draw;
            draw.mesh = merged.mesh;
            draw.texture =
                CheckedTexture(merged.texture, "FigureBatch", figure->object(), problems);
            draw.lit = merged.lit;
            // Read before the matrices are pushed, so it names the first of them: with 5 already
            // in `parts` and 3 to add, the draw gets firstPart 5 and partCount 3 and uses entries
            // 5 to 7.
            draw.firstPart = static_cast<std::uint32_t>(plan.parts.size());
            draw.partCount = static_cast<std::uint32_t>(merged.parts.size());
            for (const Ref<Object>& part : merged.parts) {
                const Object* o = part.Get();
                // A matrix is pushed even for a missing part, since the mesh's slots count by
                // position: leaving one out would shift the later parts onto their neighbours'
                // matrices.
                plan.parts.push_back(o != nullptr && o->activeInHierarchy()
                                         ? o->transform.localToWorldMatrix()
                                         : glm::mat4(0.0f));
            }
            plan.opaque.push_back(std::move(draw));
        }
    }
}

// The sprite's rect on the shared quad: sized in world units, placed so the pivot sits at the
// object's origin, and mirrored about the pivot by the flips.
WorldDraw SpriteDraw(const SpriteRenderer& renderer, const std::shared_ptr<const Mesh>& quad) {
    const Picture& picture = *renderer.sprite;
    const PixelRect& rect = picture.rect;
    const glm::vec2 size = glm::vec2(rect.width, rect.height) / picture.pixelsPerUnit;
    // The pivot's y counts down from the top. A 100 by 50 rect at 100 pixels per unit is 1 by 0.5
    // units; with pivot (0, 0) its centre lands at (0.5, -0.25), so the origin is its top left
    // corner.
    const glm::vec3 centre((0.5f - picture.pivot.x) * size.x, (picture.pivot.y - 0.5f) * size.y,
                           0.0f);
    glm::mat4 model = renderer.object().transform.localToWorldMatrix();
    // A vertex meets these steps in reverse: it is scaled to size, moved by the pivot, then
    // flipped. Flipping after the move is what mirrors about the pivot instead of the sprite's
    // middle.
    model = glm::scale(model, {renderer.flipX ? -1.0f : 1.0f, renderer.flipY ? -1.0f : 1.0f, 1.0f});
    model = glm::translate(model, centre);
    model = glm::scale(model, {size, 1.0f});

    const auto width = static_cast<float>(picture.width);
    const auto height = static_cast<float>(picture.height);
    WorldDraw draw;
    draw.mesh = quad;
    draw.model = model;
    draw.colour = renderer.colour;
    draw.texture = renderer.sprite;
    // Rects count rows from the top; texture coordinates from the bottom.
    draw.uvOffset = {rect.x / width, 1.0f - (rect.y + rect.height) / height};
    // For a picture 64 rows high, a rect at y 0 with height 16 gets offset 1 - 16 / 64 = 0.75 and
    // scale 0.25, so v runs from 0.75 to 1, the top quarter.
    draw.uvScale = {rect.width / width, rect.height / height};
    draw.lit = false;
    return draw;
}

void PlanSprites(FramePlan& plan, const RenderRegistry& registry, OnceLog& problems) {
    const std::shared_ptr<const Mesh> quad = PrimitiveMesh(PrimitiveType::Quad);
    // View depth and index into `unsorted`, so the sort moves small pairs and not whole draws.
    std::vector<std::pair<float, std::size_t>> depths;
    std::vector<WorldDraw> unsorted;
    for (const Ref<SpriteRenderer>& ref : registry.sprites) {
        const SpriteRenderer* renderer = ref.Get();
        if (renderer == nullptr || renderer->sprite == nullptr) {
            continue;
        }
        const Picture& picture = *renderer->sprite;
        // The sprite's size is divided by pixelsPerUnit; NaN would slip past the <= 0 test alone,
        // hence isfinite.
        if (!HasSpritePixels(picture) || !std::isfinite(picture.pixelsPerUnit) ||
            picture.pixelsPerUnit <= 0.0f) {
            problems.Error(Describe("SpriteRenderer", renderer->object()) +
                           ": its picture has no pixels, an empty rect or pixelsPerUnit <= 0; "
                           "not drawn");
            continue;
        }
        const glm::vec3 position = renderer->object().transform.position();
        depths.emplace_back((plan.view * glm::vec4(position, 1.0f)).z, unsorted.size());
        unsorted.push_back(SpriteDraw(*renderer, quad));
    }
    // The largest view z comes first. The sort is stable, so sprites of equal depth keep their
    // registry order and do not swap from frame to frame while that order holds.
    std::stable_sort(depths.begin(), depths.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, index] : depths) {
        plan.sprites.push_back(std::move(unsorted[index]));
    }
}

bool Consistent(const DrawList& list, const DrawItem& item) {
    // Summed in 64 bits: firstIndex 4294967295 plus 3 would wrap to 2 in 32 bits and pass the
    // range test. That test also has to come before iterators are formed from the range.
    const std::uint64_t end = std::uint64_t{item.firstIndex} + item.indexCount;
    if (end > list.indices.size() || item.indexCount % 3 != 0) {
        return false;
    }
    const auto first = list.indices.begin() + item.firstIndex;
    return std::all_of(first, first + item.indexCount,
                       [&](std::uint32_t i) { return i < list.vertices.size(); });
}

}  // namespace

void OnceLog::Error(const std::string& message) {
    // The whole message is the key, so two objects with the same name and complaint share one line
    // in the log.
    if (seen.insert(message).second) {
        Log::Error(message);
    }
}

// A hit needs both the address and a living weak pointer. Only meshes that pass are remembered, so
// one that fails is scanned again at each call.
bool MeshCheck::Drawable(const std::shared_ptr<const Mesh>& mesh) {
    if (const auto it = checked.find(mesh.get()); it != checked.end() && !it->second.expired()) {
        return true;
    }
    if (!HasWholeTriangles(*mesh)) {
        return false;
    }
    // Dead entries are swept only when the table reaches the limit, which then becomes twice what
    // survived but at least 64: with 50 left it is 100, with 10 left it is 64.
    if (checked.size() >= pruneAt) {
        std::erase_if(checked, [](const auto& entry) { return entry.second.expired(); });
        pruneAt = std::max<std::size_t>(64, checked.size() * 2);
    }
    checked[mesh.get()] = mesh;
    return true;
}

void PlanWorld(FramePlan& plan, const RenderRegistry& registry, const Camera& camera,
               const RenderSettings& settings, MeshCheck& meshes, OnceLog& problems) {
    plan.hasCamera = true;
    plan.view = camera.worldToCameraMatrix();
    plan.projection = camera.projectionMatrix();
    const CameraRect pixels = camera.pixelRect();
    plan.viewport = {pixels.x, pixels.y, pixels.width, pixels.height};
    const float length = glm::length(settings.lightDirection);
    // A length that overflows to infinity also takes the fallback, as dividing by it would not
    // give a unit vector.
    if (std::isfinite(length) && length > 0.0f) {
        plan.lightDirection = settings.lightDirection / length;
    } else {
        problems.Error(
            "Renderer: the light direction is zero or not a number; the light falls "
            "straight down instead");
        plan.lightDirection = {0.0f, -1.0f, 0.0f};
    }
    plan.lightColour = settings.lightColour;
    plan.ambientColour = settings.ambientColour;
    PlanMeshes(plan, registry, meshes, problems);
    PlanFigures(plan, registry, problems);
    PlanSprites(plan, registry, problems);
}

void PlanList(FramePlan& plan, const DrawList& list, bool world, const glm::mat4& model,
              OnceLog& problems) {
    // Taken before the vertices are appended: with 40 already there, the list's index 2 becomes 42
    // in `itemIndices`. The list's vertices are all copied, even if some of its items are skipped
    // below.
    const auto base = static_cast<std::uint32_t>(plan.listVertices.size());
    const auto modelIndex = static_cast<std::uint32_t>(plan.listModels.size());
    plan.listVertices.insert(plan.listVertices.end(), list.vertices.begin(), list.vertices.end());
    // World lists 0 to 126 get slots 1 to 127; list 127 and later get 0 and a span that records
    // which vertices still need their matrix. Screen lists also carry 0 but get no span.
    const std::uint8_t slot = world ? PaletteSlot(modelIndex) : 0;
    plan.listSlots.insert(plan.listSlots.end(), list.vertices.size(), slot);
    if (world) {
        plan.listModels.push_back(model);
        if (slot == 0) {
            plan.worldSpans.push_back(
                {base, static_cast<std::uint32_t>(list.vertices.size()), modelIndex});
        }
    }
    for (const DrawItem& item : list.items) {
        if (item.indexCount == 0) {
            continue;
        }
        if (!Consistent(list, item)) {
            problems.Error("Renderer: a draw item's indices " + std::to_string(item.firstIndex) +
                           " + " + std::to_string(item.indexCount) +
                           " run past its list, name a missing vertex or are not three per "
                           "triangle; skipping it");
            continue;
        }
        if (item.texture != nullptr && !item.texture->Drawable()) {
            problems.Error("Renderer: a draw item's picture has no pixels; skipping it");
            continue;
        }
        ListItem planned;
        planned.world = world;
        planned.model = modelIndex;
        planned.texture = item.texture;
        planned.clipped = item.clipped;
        planned.clip = item.clip;
        planned.firstIndex = static_cast<std::uint32_t>(plan.itemIndices.size());
        planned.indexCount = item.indexCount;
        const auto first = list.indices.begin() + item.firstIndex;
        for (auto it = first; it != first + item.indexCount; ++it) {
            plan.itemIndices.push_back(*it + base);
        }
        plan.listItems.push_back(std::move(planned));
    }
}

}  // namespace engine::detail
