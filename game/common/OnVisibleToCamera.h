#pragma once

#include "engine/core/Component.h"
#include "engine/events/Event.h"

// Tells once that its object came into the main camera's view and once that it was out of it,
// each at most once in its life: a one-shot trigger, not a visibility tracker.
class OnVisibleToCamera : public engine::Component {
public:
    engine::Event<> onVisible;
    engine::Event<> onNotVisible;
    // Half the object's width along the camera's right axis; either end in view counts.
    float extents = 0.5f;

    // False while there is no main camera.
    bool visible() const;

protected:
    void Update() override;

private:
    // Spent events stay spent, even for listeners added later.
    bool visibleFired = false;
    bool notVisibleFired = false;
};
