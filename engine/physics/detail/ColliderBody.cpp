#include "engine/physics/detail/ColliderBody.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace engine::detail {
namespace {

// Bullet keeps a box's margin inside its half extents and rounds the edges by it; a small one
// keeps edges sharp, and it must never exceed the thinnest half extent.
constexpr btScalar kBoxMargin = 0.01f;
// Bullet cannot see a box of no thickness, so a flat box keeps a millimetre on either side.
constexpr float kThinnestHalfExtent = 1e-3f;

std::unique_ptr<btConvexInternalShape> MakeShape(const WorldShape& shape) {
    if (shape.kind == ShapeKind::Sphere) {
        return std::make_unique<btSphereShape>(shape.halfExtents.x);
    }
    const glm::vec3 half = glm::max(shape.halfExtents, glm::vec3(kThinnestHalfExtent));
    auto box = std::make_unique<btBoxShape>(ToBullet(half));
    box->setMargin(std::min({kBoxMargin, half.x, half.y, half.z}));
    return box;
}

}  // namespace

ColliderBody::ColliderBody(Collider& collider, std::uint64_t order)
    : owner(&collider), enlistOrder(order) {
    bulletObject.setUserPointer(this);
    // Static objects are exempt from Bullet's size check on broadphase updates (a big floor).
    bulletObject.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    placedVersion = collider.object().transform.worldVersion();
    Place(collider.ShapeInWorld());
}

bool ColliderBody::Follow() {
    const Collider* collider = owner.Get();
    if (collider == nullptr || collider->object().transform.worldVersion() == placedVersion) {
        return false;
    }
    return Reshape();
}

bool ColliderBody::Reshape() {
    const Collider* collider = owner.Get();
    if (collider == nullptr) {
        return false;
    }
    placedVersion = collider->object().transform.worldVersion();
    const WorldShape now = collider->ShapeInWorld();
    if (now == placed) {
        return false;
    }
    Place(now);
    return true;
}

int ColliderBody::LayerOf(const btCollisionObject& object) {
    const Collider* collider = Of(object).owner.Get();
    return collider != nullptr ? collider->object().layer() : -1;
}

void ColliderBody::Place(const WorldShape& shape) {
    if (!bulletShape || shape.halfExtents != placed.halfExtents) {
        bulletShape = MakeShape(shape);
        bulletObject.setCollisionShape(bulletShape.get());
    }
    const glm::quat& r = shape.rotation;
    bulletObject.setWorldTransform(
        btTransform(btQuaternion(r.x, r.y, r.z, r.w), ToBullet(shape.center)));
    placed = shape;
}

bool ColliderBody::Contains(const btVector3& point) const {
    const btVector3 local = bulletObject.getWorldTransform().invXform(point);
    if (placed.kind == ShapeKind::Sphere) {
        return local.length2() <= placed.halfExtents.x * placed.halfExtents.x;
    }
    const btVector3 half = ToBullet(placed.halfExtents);
    return btFabs(local.x()) <= half.x() && btFabs(local.y()) <= half.y() &&
           btFabs(local.z()) <= half.z();
}

}  // namespace engine::detail
