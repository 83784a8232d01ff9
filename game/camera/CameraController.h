#pragma once

#include <glm/glm.hpp>

// One way of steering the restaurant camera: the overview, a close-up, a cut-scene, a game's own
// table view. CameraManager follows exactly one at a time. Controllers are components as well,
// so the manager can tell when the one in charge is gone.
class CameraController {
public:
    virtual ~CameraController() = default;

    // The world position the camera heads for.
    virtual glm::vec3 CameraTargetPos() = 0;
    // The world direction the camera should end up looking along.
    virtual glm::vec3 CameraTargetForward() = 0;
    // Another controller took over.
    virtual void CameraReleased() = 0;
    // False puts the camera on the target position at once instead of easing it there.
    virtual bool SmoothMovement() = 0;

protected:
    CameraController() = default;
    CameraController(const CameraController&) = default;
    CameraController& operator=(const CameraController&) = default;
};
