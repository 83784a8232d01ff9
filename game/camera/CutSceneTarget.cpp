/*
 * Moves an object from a previous pose to the one it had when it woke, holds it there and reports
 * progress through events. Update advances the clock timeAlong, and UpdateTransform turns that
 * clock into a pose. CutSceneStart rewinds the clock but leaves arrived and ended set, so a
 * repeated leg flies again without repeating onArrive or onEnd.
 */
#include "game/camera/CutSceneTarget.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"
#include "game/camera/DirectionBlend.h"

void CutSceneTarget::CutSceneStart() {
    onStart.Invoke();
    timeAlong = 0.0f;
}

void CutSceneTarget::UpdateTransform(glm::vec3 previousStartPosition,
                                     glm::vec3 previousForwardPosition) {
    // With a timeToPoint of 0 the flight is skipped and the first call already arrives.
    if (timeAlong < timeToPoint) {
        // timeToPoint > timeAlong >= 0 here, so the division is safe.
        const float a = movementCurve.Evaluate(timeAlong / timeToPoint);
        Place(previousStartPosition + (startPosition - previousStartPosition) * a,
              SlerpDirection(previousForwardPosition, startForward, a));
        return;
    }
    Place(startPosition, startForward);
    if (!arrived) {
        arrived = true;
        onArrive.Invoke();
    }
    if (IsOver() && !ended) {
        ended = true;
        onEnd.Invoke();
    }
}

bool CutSceneTarget::IsOver() const {
    // The comparison is strict: with the defaults 1 and 2, the stay still runs at 3.0 and is over
    // just after.
    return timeAlong > timeAtPoint + timeToPoint;
}

void CutSceneTarget::Place(const glm::vec3& position, const glm::vec3& forward) {
    engine::Transform& t = object().transform;
    t.SetPosition(position);
    t.LookAt(position + forward);
}

void CutSceneTarget::Awake() {
    const engine::Transform& t = object().transform;
    // Taken before any flight moves the object, since Place overwrites its transform.
    startPosition = t.position();
    startForward = t.forward();
}

void CutSceneTarget::Update() {
    timeAlong += engine::Time::deltaTime();
}

void CutSceneTarget::Describe(engine::ComponentType<CutSceneTarget>& type) {
    type.Field("timeToPoint", &CutSceneTarget::timeToPoint)
        .Field("timeAtPoint", &CutSceneTarget::timeAtPoint)
        .Field("movementCurve", &CutSceneTarget::movementCurve);
    type.Event("onStart", &CutSceneTarget::onStart)
        .Event("onArrive", &CutSceneTarget::onArrive)
        .Event("onEnd", &CutSceneTarget::onEnd);
}
