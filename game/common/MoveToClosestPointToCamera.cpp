/*
 * Start turns the authored local position into one fixed distance, and Update places the object
 * that far from its parent against the camera's forward direction, so the camera's position plays
 * no part.
 */
#include "game/common/MoveToClosestPointToCamera.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"

void MoveToClosestPointToCamera::Start() {
    originalPos = object().transform.localPosition();
    // Height is left out: a local position of (3, 7, 4) gives 5.
    maxDistanceAllowed = glm::length(glm::vec3(originalPos.x, 0.0f, originalPos.z));
}

void MoveToClosestPointToCamera::Update() {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        return;
    }
    // A root stands around the world origin, which its local position is relative to.
    const engine::Object* parent = object().parent();
    const glm::vec3 anchor = parent ? parent->transform.position() : glm::vec3(0.0f);
    object().transform.SetPosition(anchor -
                                   camera->object().transform.forward() * maxDistanceAllowed);
}
