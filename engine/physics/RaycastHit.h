#pragma once

#include <glm/glm.hpp>

#include "engine/core/Handle.h"

namespace engine {

class Collider;
class Object;

// What a ray or a sphere sweep met. The Refs read as empty once the collider or its object is
// destroyed, so a hit may be kept across frames.
struct RaycastHit {
    glm::vec3 point{0.0f};   // on the collider's surface
    glm::vec3 normal{0.0f};  // unit surface normal at `point`, facing the incoming ray
    // Along the unit direction from the origin; for a sweep, how far the sphere's centre went.
    float distance = 0.0f;
    Ref<Collider> collider;
    Ref<Object> object;
};

}  // namespace engine
