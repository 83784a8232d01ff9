#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/camera/CameraController.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

// On the main camera: eases the camera towards the pose of the one controller in charge. Each
// hand-over starts a one-second quarter-sine easing from wherever the camera is; since every
// frame blends from the present pose, the camera also closes in on a target that moves.
class CameraManager : public engine::Component {
public:
    static void Describe(engine::ComponentType<CameraManager>& type);

    // Seconds the easing of a hand-over lasts.
    static constexpr float maxTransitionTime = 1.0f;

    // Process-wide: the live manager, or none.
    static engine::Ref<CameraManager> instance;

    // Game time in seconds of the latest hand-over.
    float timeOfControllerSet = 0.0f;

    CameraManager() = default;
    // A copy starts with no controller.
    CameraManager(const CameraManager& other)
        : Component(other), timeOfControllerSet(other.timeOfControllerSet) {}

    // The controller in charge; none when none was set or its component is gone.
    CameraController* currentController() const;

    // Hands the camera to `cameraController` (none: the camera stays where it is), releasing
    // the one in charge, even when it is the same. While a cut-scene runs only a CutSceneCamera
    // may take it. The controller must be a component.
    void SetCameraController(CameraController* cameraController);
    // Starts the easing again from the camera's present pose.
    void ResetTimeOfControlSet();
    // Ends the easing at once: the camera jumps onto the target pose.
    void FixTimeOfControlSet();

protected:
    void Awake() override;
    void OnEnable() override;
    // Late, so it follows what the controllers changed in this frame's Update.
    void LateUpdate() override;

private:
    // The controller's component tells whether the controller still lives.
    engine::Ref<engine::Component> controllerComponent;
    CameraController* controller = nullptr;
};
