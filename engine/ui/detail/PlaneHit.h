#pragma once

#include <cmath>
#include <optional>

#include <glm/glm.hpp>

namespace engine::detail {

struct PlaneHit {
    glm::vec2 point;  // in the plane's local space
    float distance;   // along the ray, in units of its direction
};

// Where the ray (`origin`, `direction` in some space) meets the z = 0 plane of a local space,
// `localFromSpace` mapping that space into the local one. None for a ray parallel to the plane
// or, with `frontOnly`, for a meeting behind the origin.
inline std::optional<PlaneHit> HitLocalPlane(const glm::mat4& localFromSpace, glm::vec3 origin,
                                             glm::vec3 direction, bool frontOnly) {
    const glm::vec3 o(localFromSpace * glm::vec4(origin, 1.0f));
    const glm::vec3 d(localFromSpace * glm::vec4(direction, 0.0f));
    if (std::abs(d.z) < 1e-9f) {
        return std::nullopt;
    }
    const float t = -o.z / d.z;
    if (!std::isfinite(t) || (frontOnly && t < 0.0f)) {
        return std::nullopt;
    }
    return PlaneHit{glm::vec2(o + d * t), t};
}

}  // namespace engine::detail
