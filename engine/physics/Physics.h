#pragma once

#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"

namespace engine {

// Collision queries against the colliders of the running Engine. A layer mask selects the
// layers to test: a collider on layer L takes part when mask & (1 << L) is set. Directions need
// not be unit length; distances are world units along the normalised direction. A query first
// brings every collider that moved since the previous query up to date.
class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest hit within maxDistance. A ray never hits a collider it starts inside.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = AllLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = AllLayers);
    // Every collider the ray hits, nearest first.
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = Infinity,
                                              int layerMask = AllLayers);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              int layerMask = AllLayers);
    // The same into `hits`, emptied first: a caller that keeps the vector casts without
    // allocating once it has grown.
    static void RaycastAll(const Ray& ray, std::vector<RaycastHit>& hits,
                           float maxDistance = Infinity, int layerMask = AllLayers);
    // The first collider that a sphere of `radius` meets when its centre moves from `origin`
    // along `direction`. Colliders the sphere already overlaps at `origin` are not hit.
    static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                           RaycastHit& hit, float maxDistance = Infinity,
                           int layerMask = AllLayers);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = AllLayers);
    // The colliders touching or inside the sphere, nearest first: ordered by the distance from
    // `center` to each collider's surface (colliders that contain `center` first, deepest
    // first); equal distances keep the order in which the colliders were enabled.
    static std::vector<Ref<Collider>> OverlapSphere(const glm::vec3& center, float radius,
                                                    int layerMask = AllLayers);
};

}  // namespace engine
