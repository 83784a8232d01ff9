#include "engine/render/MeshRenderer.h"

#include "engine/render/detail/RenderRegistry.h"

namespace engine {

void MeshRenderer::OnEnable() {
    Engine::Current().Service<detail::RenderRegistry>().meshes.emplace_back(this);
}

void MeshRenderer::OnDisable() {
    std::erase(Engine::Current().Service<detail::RenderRegistry>().meshes, Ref<MeshRenderer>(this));
}

}  // namespace engine
