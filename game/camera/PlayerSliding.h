#pragma once

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "game/camera/CameraController.h"
#include "game/input/ClickableButton.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

class CameraManager;

// The overview of the restaurant, on the camera object: a sideways drag slides the camera along
// the room, the scene following the finger. It is also the clickable that a press on empty
// space selects, and the controller the camera returns to from a close-up, a cut-scene or the
// back key.
class PlayerSliding : public ClickableButton, public CameraController {
public:
    static void Describe(engine::ComponentType<PlayerSliding>& type);

    // Process-wide: the live sliding controller, or none.
    static engine::Ref<PlayerSliding> instance;
    // Process-wide: runs each time the overview takes the camera (or is asked to during a
    // cut-scene); emptied by each new sliding controller.
    static engine::Event<> onSlidingStart;

    // Used when the screen reports no pixel density.
    static constexpr float fallbackDpi = 150.0f;

    // The bounds of the camera's world x while sliding.
    float minMovementPoint = -10.0f;
    float maxMovementPoint = 10.0f;
    // World units per inch of pointer movement.
    float movementPerNormUnit = 5.0f;

    engine::Ref<CameraManager> cameraManager;
    // A drag is in progress.
    bool selected = false;
    // The pointer's pixel position when the drag began (z = 0).
    glm::vec3 startPixelPos{0.0f};
    // The slide position when the drag began.
    glm::vec3 startPos{0.0f};
    // The slide position: where the overview puts the camera.
    glm::vec3 currentPosition{0.0f};
    // The overview's view direction.
    glm::vec3 targetForwardPosition{0.0f, 0.0f, 1.0f};

    // The camera object's right direction, along which the camera slides.
    glm::vec3 slidingAxis() const;
    // The slide position after the pointer moved `pixelDx` to the right of where the drag
    // began, on a screen of `dpi` dots per inch (0 or less: fallbackDpi).
    glm::vec3 DraggedPosition(float pixelDx, float dpi) const;

    // Makes the overview the camera's controller and runs onSlidingStart.
    void TakeOverControl();

    // A press on empty space starts a drag.
    void Clicked() override;
    void UnSelected() override;

    glm::vec3 CameraTargetPos() override { return currentPosition; }
    glm::vec3 CameraTargetForward() override { return targetForwardPosition; }
    void CameraReleased() override {}
    bool SmoothMovement() override { return true; }

protected:
    void Awake() override;
    void Update() override;
};
