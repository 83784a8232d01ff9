/*
 * Flies the camera through a list of targets, one leg at a time. Start gathers the targets, takes
 * the camera and sets inCutscene; each Update lets the current target work out its pose and copies
 * that for CameraManager to read. When a target is over, StartTarget begins the next leg or, past
 * the last, EndFlight gives the camera to the overview. The flag is static, so each way out of a
 * flight has to clear it.
 */
#include "game/camera/CutSceneCamera.h"

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/documents/ComponentType.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CutSceneTarget.h"
#include "game/camera/PlayerSliding.h"

bool CutSceneCamera::inCutscene = false;

namespace {

engine::ProcessStateReset resetCutScene([] { CutSceneCamera::inCutscene = false; });

}  // namespace

CutSceneTarget* CutSceneCamera::TargetAt(int index) const {
    // Covers both ends: previousTarget asks for -1 on the first leg, and currentTarget asks for
    // the list's size once the flight is past its end.
    if (index < 0 || index >= static_cast<int>(cutScenePoints.size())) {
        return nullptr;
    }
    return cutScenePoints[static_cast<std::size_t>(index)].Get();
}

CutSceneTarget* CutSceneCamera::currentTarget() const {
    return TargetAt(nextIndex);
}

CutSceneTarget* CutSceneCamera::previousTarget() const {
    return TargetAt(nextIndex - 1);
}

void CutSceneCamera::Start() {
    if (cutScenePoints.empty()) {
        if (const engine::Object* parent = cutScenePointsParent.Get()) {
            for (std::size_t i = 0; i < parent->childCount(); ++i) {
                // Children without a CutSceneTarget are left out, so list indices can differ from
                // child indices.
                if (auto* target = parent->GetChild(i)->GetComponent<CutSceneTarget>()) {
                    cutScenePoints.emplace_back(target);
                }
            }
        }
    }
    CameraManager* manager = CameraManager::instance.Get();
    if (manager != nullptr) {
        manager->SetCameraController(this);
    }
    // Set before the first leg starts: a flight without targets ends inside StartTarget and
    // must leave the flag cleared, or input would stay dead.
    inCutscene = true;
    flying = true;
    nextIndex = 0;
    StartTarget();
    if (const CutSceneTarget* first = currentTarget()) {
        // The first leg flies from the first pose to itself: the camera starts there.
        startPos = first->object().transform.position();
        startForward = first->object().transform.forward();
    }
    // Skips the hand-over easing, so the camera opens on the first pose and then follows each pose
    // exactly. If the flight has already ended, the overview's own easing must be left alone.
    if (manager != nullptr && flying) {
        manager->FixTimeOfControlSet();
    }
}

void CutSceneCamera::StartTarget() {
    // A destroyed target is passed over.
    while (nextIndex < static_cast<int>(cutScenePoints.size()) && currentTarget() == nullptr) {
        ++nextIndex;
    }
    CutSceneTarget* target = currentTarget();
    if (target == nullptr) {
        EndFlight();
        return;
    }
    // Later legs start from wherever this object stands now, not from the previous target's pose.
    target->CutSceneStart();
    const engine::Transform& own = object().transform;
    startPos = own.position();
    startForward = own.forward();
}

void CutSceneCamera::EndFlight() {
    // Past the last target there is no current one, so a further Update would end the flight again
    // and take the camera back to the overview once more.
    SetEnabled(false);
    // Must come before TakeOverControl: while the flag is set, CameraManager refuses any
    // controller that is not a CutSceneCamera.
    inCutscene = false;
    flying = false;
    if (PlayerSliding* sliding = PlayerSliding::instance.Get()) {
        sliding->TakeOverControl();
    }
}

void CutSceneCamera::Update() {
    CutSceneTarget* target = currentTarget();
    if (target == nullptr) {
        // Destroyed mid-leg: go on with the next one.
        StartTarget();
        return;
    }
    // The target gets the leg's fixed start pose each frame, and its own transform then holds the
    // pose to show.
    target->UpdateTransform(startPos, startForward);
    const engine::Transform& pose = target->object().transform;
    targetPosition = pose.position();
    targetForward = pose.forward();
    if (target->IsOver()) {
        // With three targets, finishing index 2 makes this 3, where TargetAt gives null and
        // StartTarget ends the flight.
        ++nextIndex;
        StartTarget();
    }
}

void CutSceneCamera::OnDestroy() {
    // Only a camera still in flight clears the shared flag, so destroying one that has finished
    // does not end another's cut-scene.
    if (flying) {
        inCutscene = false;
        flying = false;
    }
}

void CutSceneCamera::Describe(engine::ComponentType<CutSceneCamera>& type) {
    type.Field("cutScenePointsParent", &CutSceneCamera::cutScenePointsParent);
}
