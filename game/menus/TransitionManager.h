#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/tasks/Task.h"

class ScaleOverTime;

// The overlay that hides a scene change: it scales up until the screen is covered, runs onEnd
// (the load), holds the covered state for three frame ends while the new scene comes in, then
// scales away and destroys itself. It survives the load it hides.
class TransitionManager : public engine::Component {
public:
    // True from the request until the overlay is gone; requests meanwhile are dropped.
    static bool transitioning;

    // Run once, when the screen is fully covered.
    engine::Event<> onEnd;
    // Found on the overlay or below it. Without one the transition never completes: the
    // template must have one running on unscaled time.
    engine::Ref<ScaleOverTime> transitionScale;

    // Makes an overlay from the transition template and runs `action` when covered; does
    // nothing while a transition runs. If the template cannot be made (logged), `action` runs
    // at once, so the game still moves on.
    static void StartTransition(std::function<void()> action);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Task<> Run();
    bool finished = false;
};
