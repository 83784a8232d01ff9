#include "game/common/RotateOverTime.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

void RotateOverTime::Update() {
    const float degrees = rotationSpeed * engine::Time::deltaTime();
    if (degrees == 0.0f) {
        return;  // paused: a write-back through the parent would round and creep
    }
    engine::Transform& t = object().transform;
    // TransformVector, not TransformDirection: the scale is part of the axis.
    t.RotateAround(t.TransformVector(axis), degrees);
}
