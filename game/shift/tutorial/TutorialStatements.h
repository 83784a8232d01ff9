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

    std::string GetLocalizedStatemnt() const;
};

// Shows the tutorial's sentences one after another in open order bubbles at questionPoint; the
// scene's events and the sentences' own flags move it on.
class TutorialStatements : public engine::Component {
public:
    static void Describe(engine::ComponentType<TutorialStatements>& type);

    // Still to show, in order; taken from the Statement children when the component wakes.
    std::vector<engine::Ref<Statement>> statements;
    // The tutorial's bubbles shown and not yet cleared.
    std::vector<std::shared_ptr<QAHandler>> qaHandlers;
    engine::Ref<engine::Object> questionPoint;
    engine::Ref<Statement> previousStatement;

    // Ends the statement shown (its onClick) and shows the next one, if any.
    void NextStatment();
    void IfFoodOrderedNext() { NextStatment(); }
    void BubbleClosed();
    // Hides (does not destroy) every tutorial bubble.
    void ClearBubbles();

protected:
    void Awake() override;
};
