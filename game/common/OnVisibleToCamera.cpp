/*
 * Samples the object's centre and its two ends along the camera's right axis every frame, and
 * fires each of two events the first time its state is seen.
 */
#include "game/common/OnVisibleToCamera.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/common/Extentions.h"

bool OnVisibleToCamera::visible() const {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        return false;
    }
    const glm::vec3 position = object().transform.position();
    const glm::vec3 side = camera->object().transform.right() * extents;
    return Extentions::PointIsVisible(*camera, position) ||
           Extentions::PointIsVisible(*camera, position - side) ||
           Extentions::PointIsVisible(*camera, position + side);
}

void OnVisibleToCamera::Update() {
    // visible() is also false without a camera, so going on here would spend onNotVisible before
    // any camera had looked.
    if (engine::Camera::main() == nullptr) {
        return;
    }
    if (visible()) {
        if (!visibleFired) {
            visibleFired = true;
            onVisible.Invoke();
        }
    } else if (!notVisibleFired) {
        notVisibleFired = true;
        onNotVisible.Invoke();
    }
}
