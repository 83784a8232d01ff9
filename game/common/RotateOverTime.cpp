#include "game/common/RotateOverTime.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

void RotateOverTime::Update() {
    engine::Transform& t = object().transform;
    // TransformVector, not TransformDirection: the scale is part of the axis.
    t.RotateAround(t.TransformVector(axis), rotationSpeed * engine::Time::deltaTime());
}
