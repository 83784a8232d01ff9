#pragma once

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"

namespace engine {
class FigureBatch;
class MeshRenderer;
class SpriteRenderer;
}  // namespace engine

namespace engine::detail {

// The enabled renderer components of one Engine, in the order they were enabled.
struct RenderRegistry : EngineService {
    explicit RenderRegistry(Engine&) {}
    std::vector<Ref<MeshRenderer>> meshes;
    std::vector<Ref<SpriteRenderer>> sprites;
    std::vector<Ref<FigureBatch>> figures;
};

}  // namespace engine::detail
