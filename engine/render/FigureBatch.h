#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

template <class T>
class ComponentType;

class MeshRenderer;
class Object;
struct Mesh;
struct Picture;

// Draws the meshes below its object in one draw call per look (picture and lighting) while
// they move: each renderer's mesh is copied once into a shared mesh, its vertices tagged with
// the renderer's slot, and each frame the renderer places every slot by its renderer's object
// (a matrix palette). A figure whose limbs each batch their parts (StaticBatch) so costs one
// call however the limbs move.
//
// It takes the renderers enabled below it once the first frame's starts have run (so the
// limbs have merged their parts) and disables them; disabled, it gives them back. A part whose
// object goes inactive is hidden with it; colours, meshes and renderers changed or added later
// are not followed.
class FigureBatch : public Component {
public:
    static void Describe(ComponentType<FigureBatch>& type);

    // Slots of one draw: the world shader's palette.
    static constexpr std::size_t maxParts = 16;

    struct Draw {
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<const Picture> texture;
        bool lit = true;
        // The slots' objects, in slot order.
        std::vector<Ref<Object>> parts;
    };
    // Empty until it has taken its renderers.
    const std::vector<Draw>& draws() const { return merged; }
    std::size_t mergedRenderers() const { return taken.size(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Take();
    void SetPartsEnabled(bool enabled);

    bool built = false;
    std::vector<Draw> merged;
    std::vector<Ref<MeshRenderer>> taken;
};

}  // namespace engine
