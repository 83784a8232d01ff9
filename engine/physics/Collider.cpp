/*
 * Connects colliders to the PhysicsWorld service and computes their world shapes. Enabling enlists
 * a collider and gives it a bodyIndex; until disabling takes it out again, shape changes are
 * passed on, and outside that span they only alter the collider's own fields.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    return Engine::Current().Service<PhysicsWorld>().RaycastCollider(
        *this, ray.origin, ray.direction, hit, maxDistance);
}

void Collider::OnEnable() {
    Engine::Current().Service<PhysicsWorld>().Enlist(*this);
}

void Collider::OnDisable() {
    if (bodyIndex >= 0) {
        Engine::Current().Service<PhysicsWorld>().Leave(*this);
    }
}

void Collider::ShapeChanged() {
    if (bodyIndex >= 0) {
        Engine::Current().Service<PhysicsWorld>().Reshape(*this);
    }
}

WorldShape Collider::ShapeInWorld() const {
    const ColliderShape local = Shape();
    const Transform& t = object().transform;
    // Absolute values keep the extents non-negative when an object is mirrored by a negative
    // scale.
    const glm::vec3 scale = glm::abs(t.lossyScale());
    WorldShape shape;
    shape.kind = local.kind;
    shape.center = t.TransformPoint(local.center);
    // A radius of 0.5 under scale (1, -3, 2) becomes 0.5 * 3 = 1.5.
    if (local.kind == ShapeKind::Sphere) {
        // The rotation stays the identity: turning a sphere needs no broadphase update.
        shape.halfExtents =
            glm::vec3(std::abs(local.size.x) * std::max({scale.x, scale.y, scale.z}));
    } else {
        shape.rotation = t.rotation();
        // Edge 2 on an axis scaled by -3 gives 2 * 3 * 0.5 = 3.
        shape.halfExtents = glm::abs(local.size) * scale * 0.5f;
    }
    return shape;
}

void BoxCollider::Describe(ComponentType<BoxCollider>& type) {
    type.Setter("center", &BoxCollider::SetCenter).Setter("size", &BoxCollider::SetSize);
}

void SphereCollider::Describe(ComponentType<SphereCollider>& type) {
    type.Setter("center", &SphereCollider::SetCenter).Setter("radius", &SphereCollider::SetRadius);
}

}  // namespace engine
