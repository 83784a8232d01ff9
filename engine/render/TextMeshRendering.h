#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"

namespace engine {

class TextMesh;

// Hands every enabled TextMesh on an active object to the renderer once per frame as a world
// list, laying out only the ones whose text or style changed. Made by the first TextMesh that
// is enabled.
class TextMeshRendering : public EngineService {
public:
    explicit TextMeshRendering(Engine& engine);
    ~TextMeshRendering() override;

    void Add(TextMesh& label);
    void Remove(TextMesh& label);

private:
    void Submit();

    Engine& engine;
    std::uint64_t submitter = 0;
    std::vector<Ref<TextMesh>> labels;  // in the order they were enabled
};

}  // namespace engine
