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
    RecordInputs(collider);
    Place(collider.ShapeInWorld());
    bulletObject.setUserIndex(collider.object().layer());
}

bool ColliderBody::Sync() {
    const Collider* collider = owner.Get();
    if (collider == nullptr) {
        return false;
    }
    bulletObject.setUserIndex(collider->object().layer());
    if (InputsUnchanged(*collider)) {
        return false;
    }
    RecordInputs(*collider);
    const WorldShape now = collider->ShapeInWorld();
    if (now == placed) {
        return false;
    }
    Place(now);
    return true;
}

bool ColliderBody::InputsUnchanged(const Collider& collider) const {
    if (collider.Shape() != ownShape) {
        return false;
    }
    std::size_t depth = 0;
    for (const Object* o = &collider.object(); o != nullptr; o = o->parent(), ++depth) {
        const Transform& t = o->transform;
        if (depth == chain.size() ||
            chain[depth] != LocalPlacement{t.localPosition(), t.localRotation(), t.localScale()}) {
            return false;
        }
    }
    return depth == chain.size();
}

void ColliderBody::RecordInputs(const Collider& collider) {
    ownShape = collider.Shape();
    chain.clear();
    for (const Object* o = &collider.object(); o != nullptr; o = o->parent()) {
        chain.push_back({o->transform.localPosition(), o->transform.localRotation(),
                         o->transform.localScale()});
    }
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
