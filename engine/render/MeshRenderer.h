#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

template <class T>
class ComponentType;

struct Picture;

// How a mesh's surface looks: its colour, multiplied by a picture when there is one, lit by the
// renderer's light and ambient unless `lit` is off.
struct Material {
    glm::vec4 colour{1.0f};
    std::shared_ptr<const Picture> texture;
    bool lit = true;
};

// Draws `mesh` at its object's transform. Opaque: alpha plays no part. No mesh, nothing drawn.
class MeshRenderer : public Component {
public:
    // What documents may set on it, call and wire.
    static void Describe(ComponentType<MeshRenderer>& type);

    MeshRenderer() = default;
    explicit MeshRenderer(PrimitiveType shape, glm::vec4 colour = glm::vec4(1.0f))
        : mesh(PrimitiveMesh(shape)) {
        material.colour = colour;
    }

    std::shared_ptr<const Mesh> mesh;
    Material material;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
