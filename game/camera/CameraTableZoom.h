#pragma once

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "game/camera/CameraController.h"
#include "game/camera/ZoomSpot.h"
#include "game/input/ClickableButton.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

class CameraManager;

// The close-up, on the camera object: shows the zoom spot the player tapped (a table, the
// ordering tablet, the food tray). A second spot is never zoomed into straight from a first:
// tapping one while another is shown goes back to the overview.
class CameraTableZoom : public ClickableButton, public CameraController {
public:
    static void Describe(engine::ComponentType<CameraTableZoom>& type);

    // Process-wide: the live close-up controller, or none.
    static engine::Ref<CameraTableZoom> instance;
    // Process-wide: the spot shown, or none (also once it is destroyed).
    static engine::Ref<ZoomSpot> currentZoomSpot;

    // The camera position for the current spot.
    glm::vec3 zoomPosition{0.0f};
    engine::Ref<CameraManager> cameraManager;

    // Zooms into `zoomSpot` with the camera at `pos` (world). False, and nothing zoomed, when
    // there is no close-up controller, when the camera cannot be taken (a cut-scene runs, or
    // no camera manager), or when a spot is shown already: then the overview takes over.
    static bool SetCurrentZoomSpot(glm::vec3 pos, ZoomSpot* zoomSpot);
    // Gives the camera back to the overview, when there is one.
    static void ReleaseZoom();
    // True when no spot is shown or the one shown lets a press outside it zoom out.
    static bool CanReleaseOnClickOutside();

    glm::vec3 CameraTargetPos() override { return zoomPosition; }
    // The current spot's view direction; with none, the world forward looking down 15 degrees.
    glm::vec3 CameraTargetForward() override;
    // Forgets the current spot, then tells it it is no longer shown.
    void CameraReleased() override;
    bool SmoothMovement() override { return true; }

protected:
    void Awake() override;

private:
    // ReleaseZoom for documents' listeners, which call members.
    void ReleaseZoomFromControl() { ReleaseZoom(); }
};
