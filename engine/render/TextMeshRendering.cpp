/*
 * Registers a submit callback with the renderer for as long as the service lives; each time it
 * runs, it brings the listed labels up to date and submits their glyphs as world lists.
 */
#include "engine/render/TextMeshRendering.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"

namespace engine {

TextMeshRendering::TextMeshRendering(Engine& engine) : engine(engine) {
    submitter = engine.Service<Renderer>().AddSubmitter([this] { Submit(); });
}

TextMeshRendering::~TextMeshRendering() {
    // The renderer was made before this service, so it is still there.
    engine.Service<Renderer>().RemoveSubmitter(submitter);
}

void TextMeshRendering::Add(TextMesh& label) {
    labels.emplace_back(&label);
}

void TextMeshRendering::Remove(TextMesh& label) {
    std::erase(labels, Ref<TextMesh>(&label));
}

void TextMeshRendering::Submit() {
    Renderer& renderer = engine.Service<Renderer>();
    for (const Ref<TextMesh>& ref : labels) {
        TextMesh* label = ref.Get();
        if (label == nullptr) {
            continue;
        }
        label->Refresh();
        // Tested after Refresh, since a new layout may have emptied or filled the list.
        if (label->glyphs.items.empty()) {
            continue;
        }
        // Applied right to left: layout pixels to the object's space, then to the world.
        renderer.SubmitWorld(label->glyphs,
                             label->object().transform.localToWorldMatrix() * label->pixelsToLocal);
    }
}

}  // namespace engine
