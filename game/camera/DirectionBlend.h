#pragma once

#include <glm/glm.hpp>

// Turns `from` towards `to` by the share t (0-1) of the angle between them, the length going
// linearly from one to the other. A zero-length end gives the other end, so a controller that
// reports no direction leaves the view as it is instead of making it NaN.
glm::vec3 SlerpDirection(const glm::vec3& from, const glm::vec3& to, float t);
