/*
 * Counts a bubble's time down and, at the end, plays out the same closing steps that the OK button
 * asks for. Update takes time off only while the bubble is open or its owner has allowed it to run
 * closed, and calls TimeReached once the rest drops below zero. The gauge is looked up in Start,
 * so a wait set earlier has its visibility applied again there.
 */
#include "game/shift/dialogue/CustomerQuestionTimer.h"

#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"
#include "game/common/GameResources.h"
#include "game/shift/customers/WillingToWaitTimer.h"
#include "game/shift/dialogue/AnswerSheet.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"
#include "game/shift/dialogue/QAHandler.h"

void CustomerQuestionTimer::SetTimeToWait(float value) {
    _timeToWait = value;
    timeLeft = value;
    ShowGauge();
}

void CustomerQuestionTimer::ShowGauge() {
    engine::Object* ring = gauge.Get();
    if (ring == nullptr && timer) {
        ring = &timer->object();
    }
    if (ring != nullptr) {
        // The comparison is strict: a wait of exactly 2.1 hides the ring, matching the test in
        // Update.
        ring->SetActive(_timeToWait > shortestSelfEndingWait);
    }
}

void CustomerQuestionTimer::Awake() {
    popup = engine::Ref<CustomerQuestionPopup>(object().GetComponent<CustomerQuestionPopup>());
}

void CustomerQuestionTimer::Start() {
    timer =
        engine::Ref<WillingToWaitTimer>(object().GetComponentInChildren<WillingToWaitTimer>(true));
    CustomerQuestionPopup* bubble = popup.Get();
    engine::Object* card = bubble != nullptr ? bubble->questionBubble.Get() : nullptr;
    // A bubble with no gauge of its own gets one hung on its card, so it is hidden together with
    // the card in the closed form.
    if (!timer && card != nullptr) {
        if (engine::Object* gauge = GameResources::GetTimer()) {
            gauge->SetParent(card, false);
            timer = engine::Ref<WillingToWaitTimer>(gauge->GetComponent<WillingToWaitTimer>());
        }
    }
    timeLeft = _timeToWait;
    ShowGauge();
}

void CustomerQuestionTimer::Update() {
    const CustomerQuestionPopup* bubble = popup.Get();
    if (!runsWhileClosed && (bubble == nullptr || !bubble->isOpen())) {
        return;
    }
    timeLeft -= engine::Time::deltaTime();
    // A wait of 10 ends on the first frame that takes timeLeft below 0; a wait of 2 just goes on
    // counting into the negative.
    if (timeLeft < 0.0f && _timeToWait > shortestSelfEndingWait) {
        TimeReached();
    }
}

void CustomerQuestionTimer::TimeReached() {
    CustomerQuestionPopup* bubble = popup.Get();
    // The listeners below may drop every other owner of the handler.
    const std::shared_ptr<QAHandler> qa =
        bubble != nullptr ? bubble->qaHandler.lock() : std::shared_ptr<QAHandler>();
    onEnd.Invoke();
    onEnd.RemoveAllListeners();
    // Looked up again because an onEnd listener may have destroyed the bubble.
    if (CustomerQuestionPopup* closing = popup.Get()) {
        closing->onBubbleClosed.Invoke();
    }
    if (qa == nullptr) {
        return;
    }
    // The bubble is hidden and unselected before the answer is given, so listeners of the sheet
    // find it already out of the way. Index 0 is the first answer.
    qa->Hide();
    if (AnswerSheet* sheet = qa->answerSheet.Get()) {
        sheet->buttonClickedIndex = 0;
        sheet->onClick.Invoke();
    }
}

void CustomerQuestionTimer::ResetTimer() {
    // Restores the full wait but leaves onEnd alone; ResetTimerEvents does the reverse.
    timeLeft = _timeToWait;
}

void CustomerQuestionTimer::ResetTimerEvents() {
    onEnd = engine::Event<>();
}

float CustomerQuestionTimer::NormalizedTime() {
    // A bubble without a wait never ends by itself: its gauge stays full.
    if (_timeToWait <= 0.0f) {
        return 1.0f;
    }
    // With 5 s left of 20 this gives 0.25.
    return timeLeft / _timeToWait;
}

void CustomerQuestionTimer::Describe(engine::ComponentType<CustomerQuestionTimer>& type) {
    type.Setter("timeToWait", &CustomerQuestionTimer::SetTimeToWait)
        .Field("runsWhileClosed", &CustomerQuestionTimer::runsWhileClosed)
        .Field("gauge", &CustomerQuestionTimer::gauge);
    type.Event("onEnd", &CustomerQuestionTimer::onEnd)
        .Method("TimeReached", &CustomerQuestionTimer::TimeReached)
        .Method("ResetTimer", &CustomerQuestionTimer::ResetTimer);
}
