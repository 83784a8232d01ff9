#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

// Keeps its object at a fixed spot of the main camera's view: on the ray through the viewport
// point `normPosition`, `distance` along it.
class CameraRelativePosition : public engine::Component {
public:
    static void Describe(engine::ComponentType<CameraRelativePosition>& type);

    // Viewport point, 0-1 on both axes from the bottom left.
    glm::vec2 normPosition{0.5f, 0.5f};
    float distance = 3.0f;

protected:
    // After every Update, so it follows the camera's pose of this frame.
    void LateUpdate() override;
};
