/*
 * Lists the component in the engine's RenderRegistry while it is enabled; no drawing happens here.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/documents/ComponentType.h"
#include "engine/render/detail/RenderRegistry.h"

namespace engine {

void SpriteRenderer::OnEnable() {
    Engine::Current().Service<detail::RenderRegistry>().sprites.emplace_back(this);
}

void SpriteRenderer::OnDisable() {
    // Erases by value, so entries equal to a Ref to this component go and the others keep their
    // order.
    std::erase(Engine::Current().Service<detail::RenderRegistry>().sprites,
               Ref<SpriteRenderer>(this));
}

void SpriteRenderer::Describe(ComponentType<SpriteRenderer>& type) {
    type.Field("sprite", &SpriteRenderer::sprite)
        .Field("colour", &SpriteRenderer::colour)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);
}

}  // namespace engine
