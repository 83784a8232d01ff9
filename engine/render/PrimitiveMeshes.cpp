/*
 * Generates the six built-in shapes once and shares them. Flat shapes are put together from
 * AddFace(), while round ones lay down rings of vertices that AddBands() joins. Both hand their
 * triangles to AddTriangle(), which settles the winding from the vertex normals, so a builder need
 * only get positions and normals right.
 */
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/render/Mesh.h"

namespace engine {
namespace {

// The angle between neighbouring vertices of a ring is 360 / 24 = 15 degrees.
constexpr int segments = 24;  // around the y axis
constexpr int rings = 16;     // pole to pole

// Returns the new vertex's index, for use in triangles. The colour keeps its white default, which
// leaves a material's colour unchanged.
std::uint32_t AddVertex(Mesh& mesh, glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
    mesh.vertices.push_back({position, normal, uv});
    return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
}

// Orders the corners counter-clockwise as seen from the side the normals face (the world is
// left-handed, so that is the side the cross product points away from).
void AddTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const MeshVertex& va = mesh.vertices[a];
    const MeshVertex& vb = mesh.vertices[b];
    const MeshVertex& vc = mesh.vertices[c];
    // For the quad's first triangle the edges (1, 0, 0) and (1, 1, 0) give (0, 0, 1). The normals
    // sum to (0, 0, -3), the dot product is negative and the order stays. A positive one means the
    // corners run clockwise, and swapping two of them reverses that.
    const glm::vec3 facing = glm::cross(vb.position - va.position, vc.position - va.position);
    if (glm::dot(facing, va.normal + vb.normal + vc.normal) > 0.0f) {
        std::swap(b, c);
    }
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A flat rectangle facing `normal`, its texture upright for a viewer looking at it with `up` up.
void AddFace(Mesh& mesh, glm::vec3 centre, glm::vec3 normal, glm::vec3 up, glm::vec2 halfSize) {
    // `up` and `normal` must be perpendicular unit vectors, or the face is skewed or missized. For
    // the quad, up (0, 1, 0) and normal (0, 0, -1) give right = (1, 0, 0).
    const glm::vec3 right = glm::cross(up, -normal) * halfSize.x;
    const glm::vec3 upward = up * halfSize.y;
    const std::uint32_t a = AddVertex(mesh, centre - right - upward, normal, {0, 0});
    const std::uint32_t b = AddVertex(mesh, centre + right - upward, normal, {1, 0});
    const std::uint32_t c = AddVertex(mesh, centre + right + upward, normal, {1, 1});
    const std::uint32_t d = AddVertex(mesh, centre - right + upward, normal, {0, 1});
    AddTriangle(mesh, a, b, c);
    AddTriangle(mesh, a, c, d);
}

// Joins consecutive rings of `segments + 1` vertices (the seam is doubled for the texture).
void AddBands(Mesh& mesh, std::uint32_t first, int ringCount) {
    // Each ring takes 25 indices, so vertex 3 of ring 1 is first + 28 and the one above it is
    // first + 53. The rings must therefore lie one after another from `first`, lowest first.
    constexpr std::uint32_t stride = segments + 1;
    for (int r = 0; r + 1 < ringCount; ++r) {
        for (std::uint32_t s = 0; s < segments; ++s) {
            const std::uint32_t lower = first + static_cast<std::uint32_t>(r) * stride + s;
            const std::uint32_t upper = lower + stride;
            const glm::vec3 l0 = mesh.vertices[lower].position;
            const glm::vec3 l1 = mesh.vertices[lower + 1].position;
            const glm::vec3 u0 = mesh.vertices[upper].position;
            // Triangles that collapse at a pole are left out.
            if (glm::length(l1 - l0) > 1e-6f) {
                AddTriangle(mesh, lower, lower + 1, upper + 1);
            }
            if (glm::length(mesh.vertices[upper + 1].position - u0) > 1e-6f) {
                AddTriangle(mesh, lower, upper + 1, upper);
            }
        }
    }
}

// Unit direction in the xz plane: angle 0 is +x and a quarter turn is +z.
glm::vec3 Around(float angle) {
    return {std::cos(angle), 0.0f, std::sin(angle)};
}

// Rings at the given latitudes (radians, -pi/2 at the bottom), each raised by its own offset.
void AddRoundBody(Mesh& mesh, float radius, const std::vector<std::pair<float, float>>& latitudes) {
    // Taken before any vertex is added, as AddBands() needs the index where the rings begin.
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (std::size_t r = 0; r < latitudes.size(); ++r) {
        const auto [latitude, offset] = latitudes[r];
        for (int s = 0; s <= segments; ++s) {
            // The last step, s = segments, lands on the first vertex's place again but with u = 1
            // instead of 0, so the texture does not run backwards across the last segment.
            const float angle = glm::two_pi<float>() * static_cast<float>(s) / segments;
            const glm::vec3 normal =
                Around(angle) * std::cos(latitude) + glm::vec3(0, std::sin(latitude), 0);
            // v follows the ring's number, not its height, so bands share the texture evenly
            // however tall they are. At least two latitudes are needed, or this divides by zero.
            AddVertex(mesh, normal * radius + glm::vec3(0, offset, 0), normal,
                      {static_cast<float>(s) / segments,
                       static_cast<float>(r) / static_cast<float>(latitudes.size() - 1)});
        }
    }
    AddBands(mesh, first, static_cast<int>(latitudes.size()));
}

// Every face has its own four vertices, 24 in all, because corners shared between faces could hold
// only one normal and the edges would be shaded round.
Mesh Box() {
    Mesh mesh;
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const glm::vec2 half(0.5f);
    AddFace(mesh, -z * 0.5f, -z, y, half);
    AddFace(mesh, z * 0.5f, z, y, half);
    AddFace(mesh, -x * 0.5f, -x, y, half);
    AddFace(mesh, x * 0.5f, x, y, half);
    AddFace(mesh, y * 0.5f, y, z, half);
    AddFace(mesh, -y * 0.5f, -y, -z, half);
    return mesh;
}

Mesh Sphere() {
    std::vector<std::pair<float, float>> latitudes;
    for (int r = 0; r <= rings; ++r) {
        // Runs from -pi/2 at r = 0 through 0 at r = 8 to pi/2 at r = 16, which makes 17 rings.
        latitudes.emplace_back(glm::pi<float>() * (static_cast<float>(r) / rings - 0.5f), 0.0f);
    }
    Mesh mesh;
    AddRoundBody(mesh, 0.5f, latitudes);
    return mesh;
}

Mesh Capsule() {
    // Two half spheres 1 apart; the doubled equator ring makes the straight middle.
    std::vector<std::pair<float, float>> latitudes;
    constexpr int half = rings / 2;
    for (int r = 0; r <= half; ++r) {
        // The lower half climbs from the pole at y = -0.5 - 0.5 = -1 to the equator at y = -0.5.
        // The upper half mirrors it from 0.5 to 1, for a total height of 2.
        latitudes.emplace_back(glm::half_pi<float>() * (static_cast<float>(r) / half - 1.0f),
                               -0.5f);
    }
    for (int r = 0; r <= half; ++r) {
        latitudes.emplace_back(glm::half_pi<float>() * static_cast<float>(r) / half, 0.5f);
    }
    Mesh mesh;
    AddRoundBody(mesh, 0.5f, latitudes);
    return mesh;
}

Mesh Cylinder() {
    Mesh mesh;
    const auto side = static_cast<std::uint32_t>(mesh.vertices.size());
    for (float y : {-1.0f, 1.0f}) {
        for (int s = 0; s <= segments; ++s) {
            const float angle = glm::two_pi<float>() * static_cast<float>(s) / segments;
            // Side normals point straight outwards. The caps below add vertices of their own with
            // vertical normals, which keeps the rim a sharp edge.
            AddVertex(mesh, Around(angle) * 0.5f + glm::vec3(0, y, 0), Around(angle),
                      {static_cast<float>(s) / segments, (y + 1.0f) * 0.5f});
        }
    }
    AddBands(mesh, side, 2);
    for (float y : {-1.0f, 1.0f}) {
        const glm::vec3 normal(0, y, 0);
        const std::uint32_t centre = AddVertex(mesh, {0, y, 0}, normal, {0.5f, 0.5f});
        for (int s = 0; s < segments; ++s) {
            const float a0 = glm::two_pi<float>() * static_cast<float>(s) / segments;
            const float a1 = glm::two_pi<float>() * static_cast<float>(s + 1) / segments;
            const glm::vec3 p0 = Around(a0) * 0.5f, p1 = Around(a1) * 0.5f;
            // `normal` is (0, -1, 0) or (0, 1, 0), so adding it also lifts the point to the cap's
            // height. The texture coordinates cut a circle of radius 0.5 out of the picture's
            // middle.
            const std::uint32_t i0 =
                AddVertex(mesh, p0 + normal, normal, {p0.x + 0.5f, p0.z + 0.5f});
            const std::uint32_t i1 =
                AddVertex(mesh, p1 + normal, normal, {p1.x + 0.5f, p1.z + 0.5f});
            // The same corner order serves both caps: AddTriangle() keeps it for the top one and
            // swaps it for the bottom one.
            AddTriangle(mesh, centre, i0, i1);
        }
    }
    return mesh;
}

Mesh Plane() {
    Mesh mesh;
    // The half size of 5 gives 10 x 10, with the picture's top towards +z.
    AddFace(mesh, glm::vec3(0.0f), {0, 1, 0}, {0, 0, 1}, glm::vec2(5.0f));
    return mesh;
}

Mesh Quad() {
    Mesh mesh;
    AddFace(mesh, glm::vec3(0.0f), {0, 0, -1}, {0, 1, 0}, glm::vec2(0.5f));
    return mesh;
}

std::shared_ptr<const Mesh> Build(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box:
            return std::make_shared<const Mesh>(Box());
        case PrimitiveType::Cylinder:
            return std::make_shared<const Mesh>(Cylinder());
        case PrimitiveType::Sphere:
            return std::make_shared<const Mesh>(Sphere());
        case PrimitiveType::Capsule:
            return std::make_shared<const Mesh>(Capsule());
        case PrimitiveType::Plane:
            return std::make_shared<const Mesh>(Plane());
        // Left to the return after the switch, so that every path returns a mesh.
        case PrimitiveType::Quad:
            break;
    }
    return std::make_shared<const Mesh>(Quad());
}

}  // namespace

std::shared_ptr<const Mesh> PrimitiveMesh(PrimitiveType type) {
    // The first call builds all six, and the language runs this initializer once even if threads
    // race to it. Slots follow the enum's values, so a new shape needs a larger array as well as a
    // case in Build().
    static const std::array<std::shared_ptr<const Mesh>, 6> meshes = [] {
        std::array<std::shared_ptr<const Mesh>, 6> all;
        for (std::size_t i = 0; i < all.size(); ++i) {
            all[i] = Build(static_cast<PrimitiveType>(i));
        }
        return all;
    }();
    // at() throws for a value outside the enum instead of reading past the array.
    return meshes.at(static_cast<std::size_t>(type));
}

}  // namespace engine
