#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

// Turns a customer's head (the neck part of its body) towards the main camera, a little
// lowered, after the animation has posed it. The neck's axes are the head's: +z the face, +y
// the crown.
class CharacterFaceCamera : public engine::Component {
public:
    static void Describe(engine::ComponentType<CharacterFaceCamera>& type);

    // How far the gaze is lowered from the camera, at most (14 degrees).
    static constexpr float lowerGazeRadians = 0.2443461f;

    // The direction the head looks for a camera in `toCamera` from the neck; zero when there is
    // none to take (the camera at the neck, or straight above or below it).
    static glm::vec3 GazeFor(glm::vec3 toCamera);

protected:
    void LateUpdate() override;
};
