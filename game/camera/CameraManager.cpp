/*
 * Moves the main camera each LateUpdate towards the pose of the controller in charge.
 * SetCameraController changes that controller and stamps the time, and LateUpdate turns the time
 * since the stamp into a blend share. The two time methods only shift the stamp, to restart the
 * easing or to finish it.
 */
#include "game/camera/CameraManager.h"

#include <utility>

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"
#include "engine/util/Log.h"
#include "game/camera/CutSceneCamera.h"
#include "game/camera/DirectionBlend.h"
#include "game/common/GameMath.h"
#include "game/service/GameSetup.h"

engine::Ref<CameraManager> CameraManager::instance;

namespace {

engine::ProcessStateReset resetManager([] { CameraManager::instance.Reset(); });

}  // namespace

CameraController* CameraManager::currentController() const {
    // The raw pointer may dangle once its component is destroyed, so it is handed out only while
    // the Ref to that component is live.
    return controllerComponent ? controller : nullptr;
}

void CameraManager::SetCameraController(CameraController* cameraController) {
    // The cast gives null for a null argument too, so the camera cannot be taken away during a
    // cut-scene either.
    if (CutSceneCamera::inCutscene && dynamic_cast<CutSceneCamera*>(cameraController) == nullptr) {
        return;
    }
    auto* component = dynamic_cast<engine::Component*>(cameraController);
    if (cameraController != nullptr && component == nullptr) {
        engine::Log::Error(
            "CameraManager.SetCameraController: a camera controller must be a component; the "
            "camera stays with the controller it has");
        return;
    }
    // Let go of the previous controller before it hears of the release, so a release that
    // hands the camera on itself is not undone or released twice.
    CameraController* previous = currentController();
    controllerComponent = engine::Ref<engine::Component>(component);
    controller = cameraController;
    timeOfControllerSet = engine::Time::time();
    if (previous != nullptr) {
        previous->CameraReleased();
    }
}

void CameraManager::ResetTimeOfControlSet() {
    timeOfControllerSet = engine::Time::time();
}

void CameraManager::FixTimeOfControlSet() {
    // Puts the hand-over a full transition in the past, so the next LateUpdate blends with share
    // 1.
    timeOfControllerSet = engine::Time::time() - maxTransitionTime;
}

void CameraManager::Awake() {
    GameSetup::Intialize();
    instance = engine::Ref(this);
}

void CameraManager::OnEnable() {
    ResetTimeOfControlSet();
}

void CameraManager::LateUpdate() {
    CameraController* current = currentController();
    if (current == nullptr) {
        return;
    }
    // Uses game time, so the easing stands still while that does.
    const float s = GameMath::NormalizedSmoothLerp((engine::Time::time() - timeOfControllerSet) /
                                                   maxTransitionTime);
    engine::Transform& camera = object().transform;
    const glm::vec3 target = current->CameraTargetPos();
    // The share applies to the distance still left: with s 0.25, a camera at 0 and a target at 8
    // goes to 2, and the next frame starts from there. Without SmoothMovement only the position
    // jumps; the direction below is still blended.
    const glm::vec3 position =
        current->SmoothMovement() ? camera.position() + (target - camera.position()) * s : target;
    const glm::vec3 forward = SlerpDirection(camera.forward(), current->CameraTargetForward(), s);
    camera.SetPosition(position);
    camera.LookAt(position + forward);
}

void CameraManager::Describe(engine::ComponentType<CameraManager>& type) {
    type.Method("ResetTimeOfControlSet", &CameraManager::ResetTimeOfControlSet)
        .Method("FixTimeOfControlSet", &CameraManager::FixTimeOfControlSet);
}
