#include "game/shift/customers/CharacterFaceCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/render/Camera.h"

namespace {

constexpr glm::vec3 down{0.0f, -1.0f, 0.0f};
constexpr float tiny = 1e-6f;

}  // namespace

glm::vec3 CharacterFaceCamera::GazeFor(glm::vec3 toCamera) {
    const float length = glm::length(toCamera);
    if (length < tiny) {
        return glm::vec3(0.0f);
    }
    const glm::vec3 d = toCamera / length;
    const float angle = std::acos(std::clamp(glm::dot(d, down), -1.0f, 1.0f));
    // Straight above or below there is no side to turn by, nor an up for the head.
    const glm::vec3 side = glm::cross(d, down);
    if (glm::length(side) < tiny) {
        return glm::vec3(0.0f);
    }
    // Turned in the plane of d and down, by at most the limit and never past down.
    const float turn = std::min(lowerGazeRadians, angle);
    const glm::vec3 across = glm::normalize(glm::cross(side, d));  // towards down, square to d
    return d * std::cos(turn) + across * std::sin(turn);
}

void CharacterFaceCamera::LateUpdate() {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        return;
    }
    engine::Transform& neck = object().transform;
    const glm::vec3 position = neck.position();
    const glm::vec3 gaze = GazeFor(camera->object().transform.position() - position);
    if (gaze == glm::vec3(0.0f) || glm::length(glm::cross(gaze, down)) < tiny) {
        return;  // keep the pose the animation gave
    }
    neck.LookAt(position + gaze);
}

// Its neck and the camera are all it needs.
void CharacterFaceCamera::Describe(engine::ComponentType<CharacterFaceCamera>&) {}
