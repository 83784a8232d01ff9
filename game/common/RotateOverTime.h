#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

// Spins its object at a steady rate about an axis of its own, in game time.
class RotateOverTime : public engine::Component {
public:
    // In the object's own coordinates; its scale bends the axis as it bends the object.
    glm::vec3 axis{0.0f, 1.0f, 0.0f};
    // Degrees per second.
    float rotationSpeed = 1.0f;

protected:
    void Update() override;
};
