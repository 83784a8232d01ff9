#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};  // (0, 0) at the picture's bottom-left corner
    // Multiplies the material's colour, so a merged mesh keeps each part's own colour.
    glm::u8vec4 colour{255, 255, 255, 255};
};

// Triangles for the world, three indices each. Meshes are immutable once shared: the renderer
// uploads each mesh object once and keeps it while someone else holds it.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    // Per vertex, when not empty: the slot of the draw's matrix palette that places it
    // (FigureBatch). Empty, or not one per vertex: every vertex is placed by the draw's matrix.
    std::vector<std::uint8_t> parts;
};

// At least one triangle, three indices each, all naming existing vertices.
bool HasWholeTriangles(const Mesh& mesh);

// The built-in shapes, centred on the origin:
//  - Box: 1 x 1 x 1.
//  - Cylinder: radius 0.5, height 2 along y.
//  - Sphere: diameter 1.
//  - Capsule: radius 0.5, height 2 along y (end caps included).
//  - Plane: 10 x 10 on the xz plane, facing +y.
//  - Quad: 1 x 1 on the xy plane, facing -z (towards a camera that looks along +z).
enum class PrimitiveType { Box, Cylinder, Sphere, Capsule, Plane, Quad };

// Made on first use and shared by every caller.
std::shared_ptr<const Mesh> PrimitiveMesh(PrimitiveType type);

}  // namespace engine
