#include "engine/render/StaticBatch.h"

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/render/MeshMerge.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

// What a merged mesh shares: everything of a material but the colour, which the vertices carry.
struct Look {
    std::shared_ptr<const Picture> texture;
    bool lit = true;
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
};

Look& LookOf(std::vector<Look>& looks, const Material& material) {
    for (Look& look : looks) {
        if (look.texture == material.texture && look.lit == material.lit) {
            return look;
        }
    }
    return looks.emplace_back(Look{material.texture, material.lit});
}

// The enabled renderers on `o` and below it, depth first, leaving out inactive objects and the
// parts of nested batches (a limb of a character batches its own parts and moves on its own).
void CollectParts(const Object& o, std::vector<MeshRenderer*>& parts) {
    if (!o.activeInHierarchy()) {
        return;
    }
    for (MeshRenderer* part : o.GetComponents<MeshRenderer>()) {
        if (part->enabled() && part->mesh != nullptr) {
            parts.push_back(part);
        }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        const Object& child = *o.GetChild(i);
        if (child.GetComponent<StaticBatch>() == nullptr) {
            CollectParts(child, parts);
        }
    }
}

}  // namespace

void StaticBatch::Start() {
    const glm::mat4 toBatch = object().transform.worldToLocalMatrix();
    std::vector<Look> looks;
    std::vector<MeshRenderer*> parts;
    CollectParts(object(), parts);
    std::vector<MeshRenderer*> merged;
    for (MeshRenderer* part : parts) {
        Look& look = LookOf(looks, part->material);
        if (AppendMesh(*look.mesh, *part->mesh,
                       toBatch * part->object().transform.localToWorldMatrix(),
                       part->material.colour)) {
            merged.push_back(part);
        }
    }
    for (MeshRenderer* part : merged) {
        part->SetEnabled(false);
    }
    for (Look& look : looks) {
        if (look.mesh->indices.empty()) {
            continue;
        }
        Object& holder = Engine::Current().CreateChild(object(), "StaticBatch");
        holder.SetLayer(object().layer());
        auto* renderer = holder.AddComponent<MeshRenderer>();
        renderer->mesh = std::move(look.mesh);
        renderer->material.texture = look.texture;
        renderer->material.lit = look.lit;
        ++batchCount;
    }
    partCount += merged.size();
}

// Nothing to set: what it merges is what lies below it.
void StaticBatch::Describe(ComponentType<StaticBatch>&) {}

}  // namespace engine
