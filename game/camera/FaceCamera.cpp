/*
 * Re-aims its object by the main camera in each LateUpdate, then adds a fixed angle offset.
 * Without a main camera the rotation stays as it was.
 */
#include "game/camera/FaceCamera.h"

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/render/Camera.h"

void FaceCamera::LateUpdate() {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        return;
    }
    engine::Transform& t = object().transform;
    const engine::Transform& view = camera->object().transform;
    const glm::vec3 position = t.position();
    const glm::vec3 direction = directionOnly ? view.forward() : view.position() - position;
    // With the camera on the object there is no direction to face: keep the rotation it has.
    if (glm::dot(direction, direction) < 1e-12f) {
        return;
    }
    t.LookAt(position + direction);
    if (rotationOffset != glm::vec3(0.0f)) {
        // LookAt has just set the rotation afresh, so the offset does not build up from frame to
        // frame. It is added angle by angle, not applied as a second rotation.
        t.SetEulerAngles(t.eulerAngles() + rotationOffset);
    }
}

void FaceCamera::Describe(engine::ComponentType<FaceCamera>& type) {
    type.Field("rotationOffset", &FaceCamera::rotationOffset)
        .Field("directionOnly", &FaceCamera::directionOnly);
}
