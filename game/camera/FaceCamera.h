#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

// Turns its object to the main camera every frame: along the camera's view direction (so flat
// things such as bubbles read square-on), or towards the camera's position.
class FaceCamera : public engine::Component {
public:
    static void Describe(engine::ComponentType<FaceCamera>& type);

    // Degrees about x, y and z, added to the rotation angles afterwards.
    glm::vec3 rotationOffset{0.0f};
    // Look along the camera's forward direction rather than towards the camera.
    bool directionOnly = true;

protected:
    // After every Update, so it follows the camera's pose of this frame.
    void LateUpdate() override;
};
