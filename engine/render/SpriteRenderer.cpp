#include "engine/render/SpriteRenderer.h"

#include "engine/render/detail/RenderRegistry.h"

namespace engine {

void SpriteRenderer::OnEnable() {
    Engine::Current().Service<detail::RenderRegistry>().sprites.emplace_back(this);
}

void SpriteRenderer::OnDisable() {
    std::erase(Engine::Current().Service<detail::RenderRegistry>().sprites,
               Ref<SpriteRenderer>(this));
}

}  // namespace engine
