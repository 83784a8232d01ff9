#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// The collision world of one Engine, on Bullet's collision library (no dynamics). Colliders
// enlist while they are enabled and active; their Bullet objects follow the transforms lazily,
// at the start of each query, and only those whose transform changed since are looked at and
// moved in the broadphase. A collider's size follows at once. Game code uses the Physics facade
// (Physics.h) and Collider::Raycast.
class PhysicsWorld : public EngineService {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Enlist(Collider& collider);
    // An enlisted collider's own shape changed.
    void Reshape(Collider& collider);
    void Leave(Collider& collider);

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance, int layerMask);
    // Into `hits` (emptied first), reusing its storage and the world's own.
    void RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                    int layerMask, std::vector<RaycastHit>& hits);
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                    RaycastHit& hit, float maxDistance, int layerMask);
    std::vector<Ref<Collider>> OverlapSphere(const glm::vec3& center, float radius, int layerMask);
    // False when the collider does not take part (disabled, or its object inactive).
    bool RaycastCollider(const Collider& collider, const glm::vec3& origin,
                         const glm::vec3& direction, RaycastHit& hit, float maxDistance);

    std::size_t ColliderCount() const;
    // How many times a collider's Bullet object was moved or resized since the world was made.
    std::uint64_t ShapeUpdateCount() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
