#pragma once

#include "engine/core/Component.h"
#include "engine/events/Event.h"

// Fires `onCall` once, `timeToCall` seconds of game time after it starts running.
class EventAfterTime : public engine::Component {
public:
    // Seconds left; counts down with the scaled time step, so a pause holds it.
    float timeToCall = 5.0f;
    engine::Event<> onCall;

protected:
    void Update() override;

private:
    // Once fired the event is spent for good, even if listeners are added later.
    bool called = false;
};
