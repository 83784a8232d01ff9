#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

// Walks its object in a straight line to `targetPos` at a steady speed, in game time.
class MoveTowardsOverTime : public engine::Component {
public:
    // Units per second.
    float movementSpeed = 5.0f;
    // World position to reach.
    glm::vec3 targetPos{0.0f};

protected:
    void Update() override;
};
