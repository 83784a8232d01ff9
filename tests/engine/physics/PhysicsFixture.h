#pragma once

#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/EngineFixture.h"

namespace physicstest {

// Rays against boxes and spheres come out exact to float rounding; Bullet's sphere sweeps
// stop within about a millimetre of the surface.
inline constexpr float kRayTolerance = 1e-4f;
inline constexpr float kSweepTolerance = 2e-3f;

inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected,
                       float tolerance = kRayTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// An engine with helpers that place single colliders on fresh root objects.
class PhysicsTest : public testsupport::EngineTest {
protected:
    engine::BoxCollider& AddBox(const glm::vec3& position, const glm::vec3& size = glm::vec3(1.0f),
                                int layer = 0, const std::string& name = "box") {
        engine::Object& object = engine.CreateObject(name);
        object.transform.SetLocalPosition(position);
        object.SetLayer(layer);
        auto* box = object.AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return *box;
    }

    engine::SphereCollider& AddSphere(const glm::vec3& position, float radius, int layer = 0,
                                      const std::string& name = "sphere") {
        engine::Object& object = engine.CreateObject(name);
        object.transform.SetLocalPosition(position);
        object.SetLayer(layer);
        auto* sphere = object.AddComponent<engine::SphereCollider>();
        sphere->SetRadius(radius);
        return *sphere;
    }

    engine::PhysicsWorld& world() { return engine.Service<engine::PhysicsWorld>(); }

    // The name of the object the ray hits first, or "" when it hits nothing.
    static std::string FirstHit(const glm::vec3& origin, const glm::vec3& direction,
                                int layerMask = engine::Physics::AllLayers) {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(origin, direction, hit, engine::Physics::Infinity,
                                      layerMask)) {
            return "";
        }
        return hit.object ? hit.object->name : "<gone>";
    }
};

}  // namespace physicstest
