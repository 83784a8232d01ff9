#pragma once

// Bullet types: include only from engine/physics/*.cpp.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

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
// collider was at the last sync. The collision object's user pointer leads back here and its
// user index holds the collider's layer.
class ColliderBody {
public:
    ColliderBody(Collider& collider, std::uint64_t order);
    ColliderBody(const ColliderBody&) = delete;
    ColliderBody& operator=(const ColliderBody&) = delete;

    // Takes the collider's current placement, size and layer. True when the shape moved or
    // changed size, so that its broadphase entry must follow.
    bool Sync();
    // Inside the shape or on its surface.
    bool Contains(const btVector3& point) const;

    btCollisionObject& object() { return bulletObject; }
    const Ref<Collider>& collider() const { return owner; }
    // Enlisting order, for a stable order among equal results.
    std::uint64_t order() const { return enlistOrder; }

    static ColliderBody& Of(const btCollisionObject& object) {
        return *static_cast<ColliderBody*>(object.getUserPointer());
    }
    static int LayerOf(const btCollisionObject& object) { return object.getUserIndex(); }

private:
    struct LocalPlacement {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
        friend bool operator==(const LocalPlacement&, const LocalPlacement&) = default;
    };

    // The world shape follows from the collider's own shape and the local placements up its
    // object's parent chain; comparing those spares the matrix work for colliders that stayed.
    bool InputsUnchanged(const Collider& collider) const;
    void RecordInputs(const Collider& collider);
    void Place(const WorldShape& shape);

    Ref<Collider> owner;
    std::uint64_t enlistOrder;
    ColliderShape ownShape;
    std::vector<LocalPlacement> chain;  // the object first, then each parent
    WorldShape placed;
    std::unique_ptr<btConvexInternalShape> bulletShape;
    btCollisionObject bulletObject;
};

}  // namespace engine::detail
