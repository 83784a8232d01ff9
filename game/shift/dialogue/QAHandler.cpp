/*
 * Ties a bubble, its answer sheet, its countdown and the dialogue manager together for one
 * exchange. Intialise must run first, since the other operations act on the objects it makes and
 * do nothing where one is absent. Hide keeps the handler registered so that Show can bring it
 * back, while DestroyPopups ends it for good. The concrete handlers differ only in the question
 * and answer parts they pass to PartsQAHandler.
 */
#include "game/shift/dialogue/QAHandler.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/shift/dialogue/AnswerSheet.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"
#include "game/shift/dialogue/CustomerQuestionTimer.h"
#include "game/shift/dialogue/QuestionHandlers.h"
#include "game/shift/dialogue/QuestionManager.h"

void QAHandler::DestroyPopups() {
    // Leaving the manager may drop the last owner.
    const auto keepAlive = weak_from_this().lock();
    engine::Engine& engine = engine::Engine::Current();
    if (CustomerQuestionPopup* popup = questionPopup.Get()) {
        // Closing comes before the destruction, so the closed event fires while the bubble still
        // exists.
        popup->CloseBubble();
        engine.Destroy(&popup->object());
    }
    if (AnswerSheet* sheet = answerSheet.Get()) {
        engine.Destroy(&sheet->object());
    }
    if (QuestionManager* manager = questionManager.Get()) {
        manager->RemoveQAHandler(*this);
    }
}

void QAHandler::AddTimer(float time) {
    CustomerQuestionPopup* popup = questionPopup.Get();
    // Uses the template's own timer component if it has one, so a bubble does not end up with two
    // countdowns; a later call finds the timer already set and only restarts it.
    if (!timer && popup != nullptr) {
        engine::Object& bubble = popup->object();
        CustomerQuestionTimer* found = bubble.GetComponent<CustomerQuestionTimer>();
        timer = engine::Ref<CustomerQuestionTimer>(
            found != nullptr ? found : bubble.AddComponent<CustomerQuestionTimer>());
    }
    if (CustomerQuestionTimer* countdown = timer.Get()) {
        countdown->ResetTimerEvents();
        countdown->SetTimeToWait(time);
        countdown->runsWhileClosed = true;
    }
}

void QAHandler::Hide() {
    const auto keepAlive = weak_from_this().lock();
    CustomerQuestionPopup* popup = questionPopup.Get();
    if (popup != nullptr) {
        popup->object().SetActive(false);
    }
    if (QuestionManager* manager = questionManager.Get()) {
        // This hides the sheet even when the handler is not the selected one; the food tray
        // returns only if it was.
        manager->UnSelectQAHandler(*this);
    }
    // Fetched again, since the calls above may have led to the bubble's destruction.
    if (CustomerQuestionPopup* closing = questionPopup.Get()) {
        closing->CloseBubble();
    }
}

void QAHandler::Show() {
    if (CustomerQuestionPopup* popup = questionPopup.Get()) {
        // Only reactivates the object: the form it was in stays, and its sheet is not selected.
        popup->object().SetActive(true);
    }
}

void QAHandler::UpdateQuestionText(const std::string& question) {
    CustomerQuestionPopup* popup = questionPopup.Get();
    engine::Text* label = popup != nullptr ? popup->popupText.Get() : nullptr;
    if (label != nullptr) {
        label->text = question;
    }
}

PartsQAHandler::PartsQAHandler(std::unique_ptr<QuestionHandler> question,
                               std::unique_ptr<AnswerHandler> answer)
    : questionHandler(std::move(question)), answerHandler(std::move(answer)) {}

// Defined here because destroying the unique_ptr members needs the complete part types, which the
// header only declares.
PartsQAHandler::~PartsQAHandler() = default;

void PartsQAHandler::Intialise() {
    questionPopup = engine::Ref<CustomerQuestionPopup>(questionHandler->CreateQuestionPopup());
    answerSheet = engine::Ref<AnswerSheet>(answerHandler->CreateAnswerSheet());
    // weak_from_this is empty unless a shared_ptr already owns the handler, so Intialise cannot be
    // called from a constructor: the bubble and sheet would point back at nothing.
    const std::weak_ptr<QAHandler> self = weak_from_this();
    if (CustomerQuestionPopup* popup = questionPopup.Get()) {
        popup->qaHandler = self;
    }
    if (AnswerSheet* sheet = answerSheet.Get()) {
        sheet->qaHandler = self;
    }
}

namespace {

// Both branches return the base type, which lets the choice be made inside OkQAHandler's
// initializer list.
std::unique_ptr<QuestionHandler> OkQuestion(std::string question, bool orderBubble) {
    if (orderBubble) {
        return std::make_unique<OrderQuestionHandler>(std::move(question));
    }
    return std::make_unique<StringQuestionHandler>(std::move(question));
}

}  // namespace

// The name passed to OkQuestion is the parameter, not the member of the same name, which is set
// only after the base is built.
OkQAHandler::OkQAHandler(std::string question, bool orderBubble)
    : PartsQAHandler(OkQuestion(std::move(question), orderBubble),
                     std::make_unique<OkAnswerHandler>()),
      orderBubble(orderBubble) {}

YesNoQAHandler::YesNoQAHandler(std::string question, bool answer)
    : PartsQAHandler(std::make_unique<StringQuestionHandler>(std::move(question)),
                     std::make_unique<YesNoAnswerHandler>(answer)) {}

// No text is passed in; the template's stands until UpdateQuestionText replaces it, which works
// only after Intialise.
ReminderQHandler::ReminderQHandler()
    : PartsQAHandler(std::make_unique<ReminderQuestionHandler>(),
                     std::make_unique<OkAnswerHandler>()) {}

MistakeOkQAHandler::MistakeOkQAHandler(std::string question)
    : PartsQAHandler(std::make_unique<StringMistakeQuestionHandler>(std::move(question)),
                     std::make_unique<OkAnswerHandler>()) {}
