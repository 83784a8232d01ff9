#include "engine/render/FigureBatch.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/render/MeshMerge.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/detail/RenderRegistry.h"

namespace engine {
namespace {

// The draw that takes a part of this look, while it has a free slot.
FigureBatch::Draw& DrawFor(std::vector<FigureBatch::Draw>& draws, const Material& material) {
    for (FigureBatch::Draw& draw : draws) {
        if (draw.texture == material.texture && draw.lit == material.lit &&
            draw.parts.size() < FigureBatch::maxParts) {
            return draw;
        }
    }
    return draws.emplace_back(
        FigureBatch::Draw{std::make_shared<Mesh>(), material.texture, material.lit, {}});
}

}  // namespace

void FigureBatch::OnEnable() {
    Engine::Current().Service<detail::RenderRegistry>().figures.emplace_back(this);
    SetPartsEnabled(false);
}

void FigureBatch::OnDisable() {
    std::erase(Engine::Current().Service<detail::RenderRegistry>().figures, Ref<FigureBatch>(this));
    SetPartsEnabled(true);
}

void FigureBatch::LateUpdate() {
    if (!built) {
        Take();
    }
}

void FigureBatch::Take() {
    built = true;
    // The enabled ones, in the order the renderer drew them, so that where two parts meet at one
    // depth the same one shows.
    const std::vector<Ref<MeshRenderer>>& drawn =
        Engine::Current().Service<detail::RenderRegistry>().meshes;
    std::vector<std::pair<std::ptrdiff_t, MeshRenderer*>> parts;
    for (MeshRenderer* renderer : object().GetComponentsInChildren<MeshRenderer>()) {
        const auto at = std::find(drawn.begin(), drawn.end(), Ref<MeshRenderer>(renderer));
        if (at != drawn.end() && renderer->mesh != nullptr) {
            parts.emplace_back(at - drawn.begin(), renderer);
        }
    }
    std::sort(parts.begin(), parts.end());
    for (const auto& [order, renderer] : parts) {
        Draw& draw = DrawFor(merged, renderer->material);
        if (!AppendMesh(*draw.mesh, *renderer->mesh, glm::mat4(1.0f), renderer->material.colour)) {
            continue;
        }
        draw.mesh->parts.resize(draw.mesh->vertices.size(),
                                static_cast<std::uint8_t>(draw.parts.size()));
        draw.parts.push_back(renderer->objectRef());
        taken.emplace_back(renderer);
    }
    std::erase_if(merged, [](const Draw& draw) { return draw.parts.empty(); });
    SetPartsEnabled(false);
}

void FigureBatch::SetPartsEnabled(bool enabled) {
    for (const Ref<MeshRenderer>& ref : taken) {
        if (MeshRenderer* renderer = ref.Get()) {
            renderer->SetEnabled(enabled);
        }
    }
}

// Nothing to set: what it draws is what lies below it.
void FigureBatch::Describe(ComponentType<FigureBatch>&) {}

}  // namespace engine
