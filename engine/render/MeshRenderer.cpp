/*
 * Keeps the registry's list of meshes in step with which renderers are enabled, and tells
 * documents how to choose a shape and a material.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/documents/ComponentType.h"
#include "engine/render/detail/RenderRegistry.h"

namespace engine {

void MeshRenderer::OnEnable() {
    // Joins at the end, so the list is in enabling order and a renderer enabled again moves behind
    // the others. FigureBatch sorts its parts by this order.
    Engine::Current().Service<detail::RenderRegistry>().meshes.emplace_back(this);
}

void MeshRenderer::OnDisable() {
    std::erase(Engine::Current().Service<detail::RenderRegistry>().meshes, Ref<MeshRenderer>(this));
}

namespace {

constexpr std::pair<const char*, PrimitiveType> shapes[] = {
    {"Box", PrimitiveType::Box},       {"Cylinder", PrimitiveType::Cylinder},
    {"Sphere", PrimitiveType::Sphere}, {"Capsule", PrimitiveType::Capsule},
    {"Plane", PrimitiveType::Plane},   {"Quad", PrimitiveType::Quad}};

void DescribeMaterial(FieldTableBuilder<Material>& material) {
    material.Field("colour", &Material::colour)
        .Field("texture", &Material::texture)
        .Field("lit", &Material::lit);
}

}  // namespace

void MeshRenderer::Describe(ComponentType<MeshRenderer>& type) {
    // A setter rather than a field, because a document gives a shape's name while the component
    // holds the shared mesh for it.
    type.Setter<PrimitiveType>(
            "shape",
            [](MeshRenderer& renderer, PrimitiveType shape) {
                renderer.mesh = PrimitiveMesh(shape);
            },
            shapes)
        .Struct("material", &MeshRenderer::material, &DescribeMaterial);
}

}  // namespace engine
