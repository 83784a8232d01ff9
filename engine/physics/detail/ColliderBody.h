#pragma once

// Bullet types: include only from engine/physics/*.cpp.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"

namespace engine::detail {

inline btVector3 ToBullet(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// The Bullet side of one enlisted collider: a shape and a collision object, placed as the
// collider was at the last sync. The collision object's user pointer leads back here.
class ColliderBody {
public:
    ColliderBody(Collider& collider, std::uint64_t order);
    ColliderBody(const ColliderBody&) = delete;
    ColliderBody& operator=(const ColliderBody&) = delete;

    // Takes the collider's current placement when its transform changed since the last sync.
    // True when the shape moved or changed size, so that its broadphase entry must follow.
    bool Follow();
    // Takes the collider's current placement and size whatever its transform says.
    bool Reshape();
    // Inside the shape or on its surface.
    bool Contains(const btVector3& point) const;

    btCollisionObject& object() { return bulletObject; }
    const Ref<Collider>& collider() const { return owner; }
    // Enlisting order, for a stable order among equal results.
    std::uint64_t order() const { return enlistOrder; }

    static ColliderBody& Of(const btCollisionObject& object) {
        return *static_cast<ColliderBody*>(object.getUserPointer());
    }
    // The collider's layer as it is now (layers change without telling anyone), or -1.
    static int LayerOf(const btCollisionObject& object);

private:
    void Place(const WorldShape& shape);

    Ref<Collider> owner;
    std::uint64_t enlistOrder;
    std::uint64_t placedVersion = 0;  // the transform's worldVersion() at the last sync
    WorldShape placed;
    std::unique_ptr<btConvexInternalShape> bulletShape;
    btCollisionObject bulletObject;
};

}  // namespace engine::detail
