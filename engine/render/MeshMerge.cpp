/*
 * Merges one mesh into another by baking a placement and a colour into copied vertices, then
 * appending renumbered indices. Everything that can refuse the part is checked before the target
 * is touched.
 */
#include "engine/render/MeshMerge.h"

#include <cmath>
#include <cstdint>

namespace engine {
namespace {

// The clamp keeps the product within a byte, and rounding picks the nearest value: 255 * 0.25 =
// 63.75 becomes 64.
glm::u8vec4 Multiplied(glm::u8vec4 vertex, glm::vec4 colour) {
    const glm::vec4 product = glm::vec4(vertex) * glm::clamp(colour, 0.0f, 1.0f);
    return glm::u8vec4(glm::round(product));
}

}  // namespace

bool AppendMesh(Mesh& into, const Mesh& part, const glm::mat4& toInto, glm::vec4 colour) {
    const glm::mat3 linear(toInto);
    const float determinant = glm::determinant(linear);
    if (!HasWholeTriangles(part) || !std::isfinite(determinant) || std::abs(determinant) < 1e-12f) {
        return false;
    }
    // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1, 1),
    // (1, 1, 0) turns into (0.5, 1, 0) before it is normalized.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    // A part kept where it is keeps its normals bit for bit, so it is lit exactly as before.
    const bool inPlace = toInto == glm::mat4(1.0f);
    // Must be read before vertices are added: the part's indices count from 0 and are shifted by
    // this.
    const auto base = static_cast<std::uint32_t>(into.vertices.size());
    into.vertices.reserve(into.vertices.size() + part.vertices.size());
    for (const MeshVertex& v : part.vertices) {
        MeshVertex out = v;
        out.position = glm::vec3(toInto * glm::vec4(v.position, 1.0f));
        const glm::vec3 normal = normalMatrix * v.normal;
        const float length = glm::length(normal);
        out.normal = length > 0.0f && !inPlace ? normal / length : v.normal;
        out.colour = Multiplied(v.colour, colour);
        into.vertices.push_back(out);
    }
    // Mirroring reverses the winding, so corners 0, 1, 2 are written as 0, 2, 1.
    const bool mirrored = determinant < 0.0f;
    into.indices.reserve(into.indices.size() + part.indices.size());
    for (std::size_t i = 0; i < part.indices.size(); i += 3) {
        into.indices.push_back(base + part.indices[i]);
        into.indices.push_back(base + part.indices[mirrored ? i + 2 : i + 1]);
        into.indices.push_back(base + part.indices[mirrored ? i + 1 : i + 2]);
    }
    return true;
}

}  // namespace engine
