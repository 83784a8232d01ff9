/*
 * Switches a bubble between its badge and its card and passes taps on to the dialogue manager and
 * the countdown. Opening selects the bubble's handler first, then shows the card and fires the
 * opened event. The OK button does not close anything directly: it goes through the timer, whose
 * end hides the handler and so comes back to CloseBubble.
 */
#include "game/shift/dialogue/CustomerQuestionPopup.h"

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/ui/Text.h"
#include "game/common/ScaleOverTime.h"
#include "game/shift/LevelController.h"
#include "game/shift/dialogue/CustomerQuestionTimer.h"
#include "game/shift/dialogue/QAHandler.h"
#include "game/shift/dialogue/QuestionManager.h"

namespace {

constexpr float popInScale = 0.65f;

void SetShown(const engine::Ref<engine::Object>& part, bool shown) {
    if (engine::Object* o = part.Get()) {
        o->SetActive(shown);
    }
}

}  // namespace

void CustomerQuestionPopup::Awake() {
    if (auto* popIn = object().GetComponent<ScaleOverTime>()) {
        popIn->scaleMulti = popInScale;
    }
    questionTimer =
        engine::Ref<CustomerQuestionTimer>(object().GetComponent<CustomerQuestionTimer>());
}

void CustomerQuestionPopup::Start() {
    if (notificationRequired) {
        ShowForm(false);
        return;
    }
    // Listeners stay registered: only OpenBubble makes code-added ones run once.
    onBubbleOpened.Invoke();
    // Without a badge stage the card shows from the start, with no tap and without selecting the
    // handler.
    ShowForm(true);
}

// Sets the flag and both parts together, so one form replaces the other; a part that is not set is
// skipped.
void CustomerQuestionPopup::ShowForm(bool open) {
    opened = open;
    SetShown(questionBubble, open);
    SetShown(notificationBubble, !open);
}

void CustomerQuestionPopup::Clicked() {
    if (canClick) {
        OpenBubble();
    }
}

void CustomerQuestionPopup::OpenBubble() {
    // The handler is held weakly and may be gone, or not yet tied to a manager; the bubble then
    // still opens, but no sheet is selected.
    const std::shared_ptr<QAHandler> qa = qaHandler.lock();
    if (QuestionManager* manager = qa != nullptr ? qa->questionManager.Get() : nullptr) {
        manager->SelectQAHandler(qa);
    }
    if (notificationRequired) {
        ShowForm(true);
    }
    opened = true;
    onBubbleOpened.Invoke();
    onBubbleOpened.RemoveAllListeners();
}

void CustomerQuestionPopup::CloseBubble() {
    // Clearing comes before the call, so code-added listeners that TimeReached has already run are
    // not run again when it reaches this method through Hide.
    onBubbleClosed.RemoveAllListeners();
    onBubbleClosed.Invoke();
}

void CustomerQuestionPopup::ReShrinkPopup() {
    // A bubble that began as a card has no badge to go back to and stays open.
    if (notificationRequired) {
        ShowForm(false);
    }
}

void CustomerQuestionPopup::OkClicked() {
    // A bubble without a timer component ignores the button.
    if (CustomerQuestionTimer* timer = questionTimer.Get()) {
        timer->TimeReached();
    }
}

void CustomerQuestionPopup::ReminderMistakeAccepted() {
    OpenBubble();
    if (CustomerQuestionTimer* timer = questionTimer.Get()) {
        timer->ResetTimer();
    }
    LevelController::MistakeMade();
}

void CustomerQuestionPopup::Describe(engine::ComponentType<CustomerQuestionPopup>& type) {
    type.Field("popupText", &CustomerQuestionPopup::popupText)
        .Field("questionBubble", &CustomerQuestionPopup::questionBubble)
        .Field("notificationBubble", &CustomerQuestionPopup::notificationBubble)
        .Field("canClick", &CustomerQuestionPopup::canClick)
        .Field("notificationRequired", &CustomerQuestionPopup::notificationRequired);
    type.Event("onBubbleOpened", &CustomerQuestionPopup::onBubbleOpened)
        .Event("onBubbleClosed", &CustomerQuestionPopup::onBubbleClosed)
        .Method("OpenBubble", &CustomerQuestionPopup::OpenBubble)
        .Method("CloseBubble", &CustomerQuestionPopup::CloseBubble)
        .Method("ReShrinkPopup", &CustomerQuestionPopup::ReShrinkPopup)
        .Method("OkClicked", &CustomerQuestionPopup::OkClicked)
        .Method("ReminderMistakeAccepted", &CustomerQuestionPopup::ReminderMistakeAccepted);
}
