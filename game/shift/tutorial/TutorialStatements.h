#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"

namespace engine {
class Object;
template <class T>
class ComponentType;
}  // namespace engine

class CustomerQuestionPopup;
class QAHandler;

// One tutorial sentence. It sits on a child object of the TutorialStatements, one child per
// sentence in the order shown, so that a document gives each its key, flag and wired events.
class Statement : public engine::Component {
public:
    static void Describe(engine::ComponentType<Statement>& type);

    // The sentence's localisation key.
    std::string statement;
    engine::Event<> onStart;
    // Fired when the tutorial moves on from it.
    engine::Event<> onClick;
    // Closing its bubble (its OK control or its countdown) moves on to the next one.
    bool autoContinue = false;
    // Where its bubble hangs, near what it talks about; unset, the tutorial's point.
    engine::Ref<engine::Object> questionPoint;

    std::string GetLocalizedStatemnt() const;
};

// Shows the tutorial's sentences one after another in open order bubbles at questionPoint; the
// scene's events and the sentences' own flags move it on.
class TutorialStatements : public engine::Component {
public:
    static void Describe(engine::ComponentType<TutorialStatements>& type);

    // The scene's tutorial; empty in other scenes.
    static engine::Ref<TutorialStatements> instance;

    // Still to show, in order; taken from the Statement children when the component wakes.
    std::vector<engine::Ref<Statement>> statements;
    // The tutorial's bubbles shown and not yet cleared.
    std::vector<std::shared_ptr<QAHandler>> qaHandlers;
    engine::Ref<engine::Object> questionPoint;
    engine::Ref<Statement> previousStatement;
    // Shows the first statement when the scene starts.
    bool showFirstOnStart = false;

    // Ends the statement shown (its onClick) and shows the next one, if any.
    void NextStatment();
    void IfFoodOrderedNext() { NextStatment(); }
    // The player has got as far as the statement with this key: shows it if it is still to
    // come, passing over the ones before it (their events still fire, so what they start
    // happens); nothing when it is shown already or behind. Early actions thus move the
    // tutorial on and late triggers cannot move it back or twice.
    void ShowFrom(const std::string& key);
    void BubbleClosed();
    // Hides (does not destroy) every tutorial bubble.
    void ClearBubbles();

    // The open bubble of the statement on show, if any.
    CustomerQuestionPopup* ShownBubble() const;

protected:
    void Awake() override;
    void Start() override;

private:
    // Hides the bubbles and ends the statement on show (its onClick).
    void EndShown();
    // Starts the next statement (its onStart) without showing it; none when all are done.
    Statement* TakeNext();
    void ShowBubble(Statement& statement);
};
