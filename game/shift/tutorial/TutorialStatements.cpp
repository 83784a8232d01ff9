/*
 * Steps through a queue of tutorial sentences, firing each one's events and showing it in a
 * bubble. Awake gathers the queue; NextStatment ends the current sentence through EndShown, then
 * TakeNext moves the front one into previousStatement, which therefore refers to the sentence on
 * show. Handlers of onStart and onClick may call back into the tutorial, so the queue and
 * previousStatement are updated before either event fires. Closing an autoContinue bubble leads
 * through BubbleClosed to the same NextStatment.
 */
#include "game/shift/tutorial/TutorialStatements.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/documents/ComponentType.h"
#include "engine/util/Log.h"
#include "game/localisation/LocalizationManager.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"
#include "game/shift/dialogue/QAHandler.h"
#include "game/shift/dialogue/QuestionManager.h"

engine::Ref<TutorialStatements> TutorialStatements::instance;

namespace {

engine::ProcessStateReset resetTutorial([] { TutorialStatements::instance.Reset(); });

}  // namespace

std::string Statement::GetLocalizedStatemnt() const {
    return LocalizationManager::GetLocalizedString(statement);
}

void Statement::Describe(engine::ComponentType<Statement>& type) {
    type.Field("statement", &Statement::statement)
        .Field("autoContinue", &Statement::autoContinue)
        .Field("questionPoint", &Statement::questionPoint);
    type.Event("onStart", &Statement::onStart).Event("onClick", &Statement::onClick);
}

void TutorialStatements::Awake() {
    instance = engine::Ref(this);
    qaHandlers.clear();
    // A list that is already filled is kept as it is; otherwise child order becomes the showing
    // order, and children without a Statement are skipped.
    if (!statements.empty()) {
        return;
    }
    for (std::size_t i = 0; i < object().childCount(); ++i) {
        if (Statement* s = object().GetChild(i)->GetComponent<Statement>()) {
            statements.emplace_back(s);
        }
    }
}

void TutorialStatements::Start() {
    // If something has already started a sentence before Start runs, showing the first one here
    // would end it early.
    if (showFirstOnStart && !previousStatement) {
        NextStatment();
    }
}

void TutorialStatements::NextStatment() {
    if (destroyRequested()) {
        return;
    }
    // Must come before TakeNext, which overwrites previousStatement; the old sentence's onClick
    // would otherwise never fire.
    EndShown();
    if (Statement* next = TakeNext()) {
        ShowBubble(*next);
    }
}

void TutorialStatements::ShowFrom(const std::string& key) {
    if (destroyRequested()) {
        return;
    }
    const auto target = std::ranges::find_if(
        statements, [&](const engine::Ref<Statement>& s) { return s && s->statement == key; });
    if (target == statements.end()) {
        return;
    }
    // Copied out of the vector because TakeNext erases from it, which invalidates the iterator.
    const engine::Ref<Statement> wanted = *target;
    // With A, B, C waiting and C wanted, A and B are taken without a bubble. The loop stops with C
    // in front, and NextStatment then ends B and shows C.
    while (!statements.empty() && statements.front() != wanted) {
        EndShown();
        TakeNext();
    }
    NextStatment();
}

void TutorialStatements::EndShown() {
    ClearBubbles();
    if (Statement* previous = previousStatement.Get()) {
        // Cleared before the event, so a handler that calls NextStatment finds nothing to end and
        // onClick does not fire twice.
        previousStatement = {};
        previous->onClick.Invoke();
    }
}

Statement* TutorialStatements::TakeNext() {
    // A statement whose object went away is passed over.
    while (!statements.empty() && !statements.front()) {
        statements.erase(statements.begin());
    }
    if (statements.empty()) {
        return nullptr;
    }
    // Recorded and removed from the queue before onStart, so a handler that moves on ends this
    // sentence and takes the one after it.
    previousStatement = statements.front();
    statements.erase(statements.begin());
    Statement* next = previousStatement.Get();
    next->onStart.Invoke();
    // Its onStart may have moved the tutorial on already.
    return previousStatement.Get() == next ? next : nullptr;
}

void TutorialStatements::ShowBubble(Statement& statement) {
    engine::Log::Info("tutorial: showing " + statement.statement);
    auto handler = std::make_shared<OkQAHandler>(statement.GetLocalizedStatemnt(), true);
    qaHandlers.push_back(handler);
    engine::Object* point =
        statement.questionPoint ? statement.questionPoint.Get() : questionPoint.Get();
    QuestionManager::CreateQuestion(point, handler);
    // Without a popup there is nothing to listen to, so an autoContinue sentence then waits for
    // another call to move on.
    CustomerQuestionPopup* popup = handler->questionPopup.Get();
    if (popup == nullptr) {
        return;
    }
    popup->notificationRequired = false;
    if (statement.autoContinue) {
        // The listener holds a handle and not a bare pointer, so a bubble that closes after the
        // tutorial is gone does nothing.
        const engine::Ref<TutorialStatements> self(this);
        popup->onBubbleClosed.AddListener([self] {
            if (TutorialStatements* tutorial = self.Get()) {
                tutorial->BubbleClosed();
            }
        });
    }
}

CustomerQuestionPopup* TutorialStatements::ShownBubble() const {
    if (!previousStatement || qaHandlers.empty()) {
        return nullptr;
    }
    // The newest handler is last. A bubble that is closed, or inactive in the hierarchy, does not
    // count as shown.
    CustomerQuestionPopup* popup = qaHandlers.back()->questionPopup.Get();
    return popup != nullptr && popup->isOpen() && popup->object().activeInHierarchy() ? popup
                                                                                      : nullptr;
}

void TutorialStatements::BubbleClosed() {
    // The flag is read from the sentence on show now, which may no longer be the one whose bubble
    // was given the listener.
    const Statement* previous = previousStatement.Get();
    if (previous != nullptr && previous->autoContinue) {
        NextStatment();
    }
}

void TutorialStatements::ClearBubbles() {
    while (!qaHandlers.empty()) {
        const std::shared_ptr<QAHandler> last = qaHandlers.back();
        // Taken off the list before Hide, so that a call back into ClearBubbles while hiding does
        // not meet the same handler again.
        qaHandlers.pop_back();
        last->Hide();
    }
}

// The statements list is not registered as a field; Awake builds it from the children.
void TutorialStatements::Describe(engine::ComponentType<TutorialStatements>& type) {
    type.Field("questionPoint", &TutorialStatements::questionPoint)
        .Field("showFirstOnStart", &TutorialStatements::showFirstOnStart);
    type.Method("NextStatment", &TutorialStatements::NextStatment)
        .Method("IfFoodOrderedNext", &TutorialStatements::IfFoodOrderedNext)
        .Method("ClearBubbles", &TutorialStatements::ClearBubbles)
        .Method("ShowFrom", &TutorialStatements::ShowFrom);
}
