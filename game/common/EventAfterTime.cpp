/*
 * Counts down every frame and invokes onCall the first time the remainder drops below zero.
 */
#include "game/common/EventAfterTime.h"

#include "engine/core/Time.h"

void EventAfterTime::Update() {
    timeToCall -= engine::Time::deltaTime();
    if (timeToCall < 0.0f && !called) {
        called = true;
        onCall.Invoke();
    }
}
