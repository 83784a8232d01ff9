#include "game/shift/tutorial/TutorialStatements.h"

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "game/localisation/LocalizationManager.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"
#include "game/shift/dialogue/QAHandler.h"
#include "game/shift/dialogue/QuestionManager.h"

std::string Statement::GetLocalizedStatemnt() const {
    return LocalizationManager::GetLocalizedString(statement);
}

void Statement::Describe(engine::ComponentType<Statement>& type) {
    type.Field("statement", &Statement::statement).Field("autoContinue", &Statement::autoContinue);
    type.Event("onStart", &Statement::onStart).Event("onClick", &Statement::onClick);
}

void TutorialStatements::Awake() {
    qaHandlers.clear();
    if (!statements.empty()) {
        return;
    }
    for (std::size_t i = 0; i < object().childCount(); ++i) {
        if (Statement* s = object().GetChild(i)->GetComponent<Statement>()) {
            statements.emplace_back(s);
        }
    }
}

void TutorialStatements::NextStatment() {
    if (destroyRequested()) {
        return;
    }
    ClearBubbles();
    if (Statement* previous = previousStatement.Get()) {
        previousStatement = {};
        previous->onClick.Invoke();
    }
    // A statement whose object went away is passed over.
    while (!statements.empty() && !statements.front()) {
        statements.erase(statements.begin());
    }
    if (statements.empty()) {
        return;
    }
    previousStatement = statements.front();
    statements.erase(statements.begin());
    Statement& next = *previousStatement;
    next.onStart.Invoke();

    auto handler = std::make_shared<OkQAHandler>(next.GetLocalizedStatemnt(), true);
    qaHandlers.push_back(handler);
    QuestionManager::CreateQuestion(questionPoint.Get(), handler);
    if (CustomerQuestionPopup* popup = handler->questionPopup.Get()) {
        popup->notificationRequired = false;
        if (next.autoContinue) {
            const engine::Ref<TutorialStatements> self(this);
            popup->onBubbleClosed.AddListener([self] {
                if (TutorialStatements* tutorial = self.Get()) {
                    tutorial->BubbleClosed();
                }
            });
        }
    }
}

void TutorialStatements::BubbleClosed() {
    const Statement* previous = previousStatement.Get();
    if (previous != nullptr && previous->autoContinue) {
        NextStatment();
    }
}

void TutorialStatements::ClearBubbles() {
    while (!qaHandlers.empty()) {
        const std::shared_ptr<QAHandler> last = qaHandlers.back();
        qaHandlers.pop_back();
        last->Hide();
    }
}

void TutorialStatements::Describe(engine::ComponentType<TutorialStatements>& type) {
    type.Field("questionPoint", &TutorialStatements::questionPoint);
    type.Method("NextStatment", &TutorialStatements::NextStatment)
        .Method("IfFoodOrderedNext", &TutorialStatements::IfFoodOrderedNext)
        .Method("ClearBubbles", &TutorialStatements::ClearBubbles);
}
