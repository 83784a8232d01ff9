/*
 * Checks the geometry of the built-in shapes against one table of expected bounds. The tests walk
 * the same table and look in turn at size and index validity, winding, normal direction and
 * sharing. The winding test reads indices in threes without bounds checks of its own, so it rests
 * on what the first test establishes.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace {

using engine::Mesh;
using engine::PrimitiveMesh;
using engine::PrimitiveType;

struct ShapeCase {
    const char* name;
    PrimitiveType type;
    glm::vec3 min;
    glm::vec3 max;
};

// The cylinder and capsule are 2 high and 1 across. The plane is 10 by 10 and flat in y, the quad
// 1 by 1 and flat in z.
const ShapeCase shapes[] = {
    {"box", PrimitiveType::Box, glm::vec3(-0.5f), glm::vec3(0.5f)},
    {"cylinder", PrimitiveType::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    {"sphere", PrimitiveType::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f)},
    {"capsule", PrimitiveType::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    {"plane", PrimitiveType::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
    {"quad", PrimitiveType::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
};

TEST(PrimitiveMeshTest, ShapesHaveTheirSizeAndValidTriangles) {
    for (const ShapeCase& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // Holds a reference into the shared mesh, not a copy, so it relies on the mesh outliving
        // the pointer returned here.
        const Mesh& mesh = *PrimitiveMesh(shape.type);
        ASSERT_FALSE(mesh.indices.empty());
        EXPECT_EQ(mesh.indices.size() % 3, 0u);
        // Starts with the bounds inside out, so the first vertex replaces both.
        glm::vec3 min(1e9f), max(-1e9f);
        for (const engine::MeshVertex& v : mesh.vertices) {
            min = glm::min(min, v.position);
            max = glm::max(max, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            EXPECT_TRUE(v.uv.x >= 0.0f && v.uv.x <= 1.0f && v.uv.y >= 0.0f && v.uv.y <= 1.0f);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(min[axis], shape.min[axis], 1e-4f) << "axis " << axis;
            EXPECT_NEAR(max[axis], shape.max[axis], 1e-4f) << "axis " << axis;
        }
        for (std::uint32_t index : mesh.indices) {
            ASSERT_LT(index, mesh.vertices.size());
        }
    }
}

// Front faces run counter-clockwise on screen; in the left-handed world that makes their cross
// product point away from the side their normals face.
TEST(PrimitiveMeshTest, EveryTriangleWindsTowardsItsNormals) {
    for (const ShapeCase& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const Mesh& mesh = *PrimitiveMesh(shape.type);
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            const auto& a = mesh.vertices[mesh.indices[i]];
            const auto& b = mesh.vertices[mesh.indices[i + 1]];
            const auto& c = mesh.vertices[mesh.indices[i + 2]];
            // For the quad, whose normal is (0, 0, -1), corners (-0.5, -0.5), (0.5, 0.5), (-0.5,
            // 0.5) give a cross product of (0, 0, 1). Its dot product with the three summed
            // normals is -3, which passes; swapping two corners gives +3.
            const glm::vec3 facing = glm::cross(b.position - a.position, c.position - a.position);
            // A collapsed triangle has a zero cross product and so no winding to judge; this
            // reports it as such.
            ASSERT_GT(glm::length(facing), 0.0f) << "triangle " << i / 3 << " has no area";
            ASSERT_LT(glm::dot(facing, a.normal + b.normal + c.normal), 0.0f)
                << "triangle " << i / 3;
        }
    }
}

TEST(PrimitiveMeshTest, ClosedShapesPointTheirNormalsOutwards) {
    for (const ShapeCase& shape : shapes) {
        // Both flat shapes pass through the origin, so normal and position are perpendicular and
        // their dot product is 0. Their normals are checked by value after the loop.
        if (shape.type == PrimitiveType::Plane || shape.type == PrimitiveType::Quad) {
            continue;
        }
        SCOPED_TRACE(shape.name);
        for (const engine::MeshVertex& v : PrimitiveMesh(shape.type)->vertices) {
            // Works because these shapes are centred on the origin: a box corner at (0.5, 0.5,
            // 0.5) with normal (0, 1, 0) gives 0.5, and an inward normal would give -0.5.
            EXPECT_GT(glm::dot(v.normal, v.position), 0.0f);
        }
    }
    EXPECT_EQ(PrimitiveMesh(PrimitiveType::Plane)->vertices.front().normal, glm::vec3(0, 1, 0));
    EXPECT_EQ(PrimitiveMesh(PrimitiveType::Quad)->vertices.front().normal, glm::vec3(0, 0, -1));
}

TEST(PrimitiveMeshTest, EachShapeIsMadeOnceAndShared) {
    for (const ShapeCase& shape : shapes) {
        // Compares the returned pointers, not the contents, so an equal but newly built mesh would
        // fail.
        EXPECT_EQ(PrimitiveMesh(shape.type), PrimitiveMesh(shape.type)) << shape.name;
    }
    EXPECT_NE(PrimitiveMesh(PrimitiveType::Box), PrimitiveMesh(PrimitiveType::Sphere));
}

}  // namespace
