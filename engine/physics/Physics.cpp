/*
 * Forwards static collision queries to the PhysicsWorld service of the current Engine and keeps no
 * state of its own. The Ray overloads unpack origin and direction, so both forms of a query reach
 * the same implementation with the same checks.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Looked up on each call, so no reference outlives the Engine it came from.
PhysicsWorld& World() {
    return Engine::Current().Service<PhysicsWorld>();
}

}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask) {
    return World().Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return World().Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    // The world takes the output vector last, unlike the overload below that takes a Ray; on
    // rejected input the result is simply empty.
    World().RaycastAll(origin, direction, maxDistance, layerMask, hits);
    return hits;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask);
}

void Physics::RaycastAll(const Ray& ray, std::vector<RaycastHit>& hits, float maxDistance,
                         int layerMask) {
    // The caller's vector goes straight through, so its capacity is reused from one cast to the
    // next.
    World().RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, hits);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                         RaycastHit& hit, float maxDistance, int layerMask) {
    return World().SphereCast(origin, radius, direction, hit, maxDistance, layerMask);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                         int layerMask) {
    return World().SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask);
}

std::vector<Ref<Collider>> Physics::OverlapSphere(const glm::vec3& center, float radius,
                                                  int layerMask) {
    return World().OverlapSphere(center, radius, layerMask);
}

}  // namespace engine
