/*
 * Each frame puts its object back on a ray through the main camera's view; only the position is
 * set, not the rotation.
 */
#include "game/camera/CameraRelativePosition.h"

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/render/Camera.h"

void CameraRelativePosition::LateUpdate() {
    // Looked up every frame, so a change of main camera is followed; with none, the object stays
    // where it was.
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        return;
    }
    object().transform.SetPosition(camera->ViewportPointToRay(normPosition).GetPoint(distance));
}

void CameraRelativePosition::Describe(engine::ComponentType<CameraRelativePosition>& type) {
    type.Field("normPosition", &CameraRelativePosition::normPosition)
        .Field("distance", &CameraRelativePosition::distance);
}
