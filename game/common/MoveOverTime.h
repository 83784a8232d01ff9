#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

// Drifts its object at a steady velocity, in game time.
class MoveOverTime : public engine::Component {
public:
    // Units per second.
    glm::vec3 movementVector{0.0f, 0.1f, 0.0f};
    // Move in the parent's space (turned and scaled with it) rather than the world's.
    bool local = false;

protected:
    void Update() override;
};
