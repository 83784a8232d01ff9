/*
 * Blends two view directions by rotating one towards the other about an axis square to both, while
 * the length is interpolated separately.
 */
#include "game/camera/DirectionBlend.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace {

constexpr float tinyLength = 1e-6f;

// Any axis square to `direction` (a unit vector): the turn between opposite directions has no
// axis of its own.
glm::vec3 SquareAxis(const glm::vec3& direction) {
    glm::vec3 axis = glm::cross(direction, glm::vec3(0.0f, 1.0f, 0.0f));
    if (glm::length(axis) < tinyLength) {
        axis = glm::cross(direction, glm::vec3(1.0f, 0.0f, 0.0f));
    }
    return glm::normalize(axis);
}

}  // namespace

glm::vec3 SlerpDirection(const glm::vec3& from, const glm::vec3& to, float t) {
    const float fromLength = glm::length(from);
    const float toLength = glm::length(to);
    // The negated test also catches a NaN length, which a plain less-than would let through.
    if (!(fromLength > tinyLength)) {
        return to;
    }
    if (!(toLength > tinyLength)) {
        return from;
    }
    const glm::vec3 a = from / fromLength;
    const glm::vec3 b = to / toLength;
    const float length = fromLength + (toLength - fromLength) * t;
    // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN.
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    if (angle < 1e-5f) {
        return b * length;
    }
    const glm::vec3 cross = glm::cross(a, b);
    // Opposite directions have a zero cross product: from (0,0,1) to (0,0,-1) SquareAxis gives
    // (-1,0,0), so the halfway view is (0,1,0).
    const glm::vec3 axis = glm::length(cross) > tinyLength ? glm::normalize(cross) : SquareAxis(a);
    return (glm::angleAxis(angle * t, axis) * a) * length;
}
