#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

// Drifts its object at a steady velocity, in game time.
class MoveOverTime : public engine::Component {
public:
    // What documents may set on it.
    static void Describe(engine::ComponentType<MoveOverTime>& type);

    // Units per second.
    glm::vec3 movementVector{0.0f, 0.1f, 0.0f};
    // Move in the parent's space (turned and scaled with it) rather than the world's.
    bool local = false;

protected:
    void Update() override;
};
