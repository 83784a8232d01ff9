#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

// Keeps its object at its authored horizontal distance from its parent, on the side facing the
// main camera, so that something hung on a parent (a label, a bubble) stays in front of it
// from wherever the camera looks.
class MoveToClosestPointToCamera : public engine::Component {
protected:
    void Start() override;
    void Update() override;

private:
    // World units, from the local position's horizontal part when it first runs.
    float maxDistanceAllowed = 0.0f;
    glm::vec3 originalPos{0.0f};
};
