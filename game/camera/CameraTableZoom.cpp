/*
 * Shows one zoom spot at a time as the camera's close-up. SetCurrentZoomSpot takes the camera
 * through CameraManager and only then records the spot and its position, which the manager reads
 * back as the target pose. When another controller takes the camera, the manager calls
 * CameraReleased, which clears the spot and informs it. The shown spot is static, so every caller
 * sees the same one.
 */
#include "game/camera/CameraTableZoom.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/documents/ComponentType.h"
#include "engine/util/Log.h"
#include "game/camera/CameraManager.h"
#include "game/camera/PlayerSliding.h"
#include "game/camera/ZoomSpot.h"
#include "game/shift/dialogue/QuestionManager.h"
#include "game/shift/hud/GUIController.h"

engine::Ref<CameraTableZoom> CameraTableZoom::instance;
engine::Ref<ZoomSpot> CameraTableZoom::currentZoomSpot;

namespace {

engine::ProcessStateReset resetZoom([] {
    CameraTableZoom::instance.Reset();
    CameraTableZoom::currentZoomSpot.Reset();
});

}  // namespace

// `zoomSpot` must not be null, as its trayPoint is read once the camera is taken. True means that
// the close-up has the camera and the spot is recorded.
bool CameraTableZoom::SetCurrentZoomSpot(glm::vec3 pos, ZoomSpot* zoomSpot) {
    GUIController::SetZoomOutAllowed(false);
    CameraTableZoom* zoom = instance.Get();
    if (zoom == nullptr) {
        return false;
    }
    if (currentZoomSpot) {
        if (PlayerSliding* sliding = PlayerSliding::instance.Get()) {
            sliding->TakeOverControl();
        }
        return false;
    }
    CameraManager* manager = zoom->cameraManager.Get();
    if (manager == nullptr) {
        return false;
    }
    // The camera is taken before the spot is set: when the close-up still holds it (its spot
    // was destroyed), taking it again releases the close-up, which would forget a new spot.
    manager->SetCameraController(zoom);
    // SetCameraController returns nothing, so whether it accepted is seen from who holds the
    // camera now.
    if (manager->currentController() != zoom) {
        // Refused during a cut-scene.
        return false;
    }
    currentZoomSpot = engine::Ref(zoomSpot);
    zoom->zoomPosition = pos;
    if (zoomSpot->trayPoint) {
        QuestionManager::ShowFoodTray();
    }
    return true;
}

void CameraTableZoom::ReleaseZoom() {
    if (PlayerSliding* sliding = PlayerSliding::instance.Get()) {
        sliding->TakeOverControl();
    }
}

bool CameraTableZoom::CanReleaseOnClickOutside() {
    const ZoomSpot* spot = currentZoomSpot.Get();
    // With no spot shown there is nothing to protect, so a press outside is allowed.
    return spot == nullptr || spot->clickOutsideToZoomOut;
}

glm::vec3 CameraTableZoom::CameraTargetForward() {
    if (const ZoomSpot* spot = currentZoomSpot.Get()) {
        return spot->CamForward();
    }
    // The world forward turned 15 degrees about the world right axis.
    constexpr float lookDown = 15.0f * 0.017453292f;
    // About (0, -0.26, 0.97): mostly forward and slightly down, already of length 1.
    return {0.0f, -std::sin(lookDown), std::cos(lookDown)};
}

void CameraTableZoom::CameraReleased() {
    if (ZoomSpot* spot = currentZoomSpot.Get()) {
        // Cleared before the call, so code run by the spot's CameraReleased already finds no spot
        // shown. A destroyed spot is not told anything.
        currentZoomSpot.Reset();
        spot->CameraReleased();
    }
}

void CameraTableZoom::Awake() {
    instance = engine::Ref(this);
    cameraManager = engine::Ref(object().GetComponent<CameraManager>());
    if (!cameraManager) {
        engine::Log::Error("CameraTableZoom on \"" + object().name +
                           "\": no CameraManager on its object, so no zoom spot can be shown; "
                           "add one beside it on the main camera");
    }
}

void CameraTableZoom::Describe(engine::ComponentType<CameraTableZoom>& type) {
    type.Method("ReleaseZoom", &CameraTableZoom::ReleaseZoomFromControl);
}
