#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "game/shift/customers/Timeable.h"

namespace engine {
template <class T>
class ComponentType;
class Object;
}  // namespace engine

class CustomerQuestionPopup;
class WillingToWaitTimer;

// A bubble's countdown, shown by the gauge inside the bubble. A wait of 2.1 s or less never
// ends by itself. A closed bubble only counts down when its owner set the time (AddTimer): a
// template's own wait starts with the reading, so an order cannot expire before it was seen.
class CustomerQuestionTimer : public engine::Component, public Timeable {
public:
    static void Describe(engine::ComponentType<CustomerQuestionTimer>& type);

    static constexpr float shortestSelfEndingWait = 2.1f;

    float _timeToWait = 0.0f;
    float timeLeft = 0.0f;
    engine::Event<> onEnd;
    engine::Ref<WillingToWaitTimer> timer;
    // The whole ring that shows the countdown; unset, the gauge's own object.
    engine::Ref<engine::Object> gauge;
    engine::Ref<CustomerQuestionPopup> popup;
    // Set by AddTimer: the countdown runs while the bubble is closed too.
    bool runsWhileClosed = false;

    float timeToWait() const { return _timeToWait; }
    // Also restarts timeLeft; the gauge shows only a wait that ends by itself.
    void SetTimeToWait(float value);

    // Fires onEnd (then drops its code-added listeners), the bubble's onBubbleClosed with every
    // listener, hides the bubble, and answers its sheet with the first answer.
    void TimeReached();
    void ResetTimer();
    void ResetTimerEvents();
    // Not clamped: below 0 after the end. 1 without a wait.
    float NormalizedTime() override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // The gauge shows only a countdown that ends the bubble: an empty ring would promise one.
    void ShowGauge();
};
