#pragma once

#include <glm/glm.hpp>

namespace engine {

// A half-line from `origin` along `direction`, which is kept at unit length so that distances
// along it are world units.
struct Ray {
    Ray() = default;
    // A zero `direction` stays zero (a degenerate ray) instead of becoming NaN.
    Ray(const glm::vec3& origin, const glm::vec3& direction)
        : origin(origin),
          direction(glm::length(direction) > 0.0f ? glm::normalize(direction) : glm::vec3(0.0f)) {}

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }

    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

}  // namespace engine
