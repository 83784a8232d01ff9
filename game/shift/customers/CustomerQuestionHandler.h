#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "game/input/ClickableButton.h"

namespace engine {
class Object;
template <class T>
class ComponentType;
}  // namespace engine

class Customer;
class QAHandler;
class Table;

// What a customer says, one bubble at a time: the order (which waits behind any other bubble
// and comes back after it), the statement while it is still choosing, the reminder of what it
// ordered and the complaint about a plate. All hang at questionPoint, which moves above the
// customer's seat at the table.
class CustomerQuestionHandler : public ClickableButton {
public:
    static void Describe(engine::ComponentType<CustomerQuestionHandler>& type);

    CustomerQuestionHandler() = default;
    // A copy makes its own bubbles at its start step; it shares none with the original.
    CustomerQuestionHandler(const CustomerQuestionHandler& other)
        : ClickableButton(other), questionPoint(other.questionPoint) {}

    static constexpr float orderBubbleTime = 10.0f;
    static constexpr float mistakeBubbleTime = 5.0f;
    static constexpr float reminderBubbleTime = 7.0f;

    engine::Ref<engine::Object> questionPoint;
    // Entry 0 is the bubble shown; the others are persistent ones waiting to come back.
    std::vector<std::shared_ptr<QAHandler>> currentQAHandlers;
    engine::Ref<Customer> customer;
    engine::Ref<Table> table;

    // The customer asks for its food: the order bubble, closed, in front of anything else.
    void CreateFoodRequest();
    void SetMistakeWarning(const std::string& mistakeExplenation);
    // A tap on the customer: the statement or the reminder when no order bubble is in front,
    // then a tap on the bubble in front.
    void Clicked() override;
    void SetQAHandler(const std::shared_ptr<QAHandler>& qaHandler);
    void RemoveQAHandler(const std::shared_ptr<QAHandler>& qaHandler);
    void ClearAllQAHandlers();
    // Registers a new bubble at questionPoint and shows it.
    void AddRequest(const std::shared_ptr<QAHandler>& request);
    void RemoveMistakeWarning() {}

    // The three standing bubbles, made at the start step.
    const std::shared_ptr<QAHandler>& statement() const { return statementHandler; }
    const std::shared_ptr<QAHandler>& mistake() const { return mistakeHandler; }
    const std::shared_ptr<QAHandler>& reminder() const { return reminderHandler; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // Hidden, not persistent and selecting it shows the tray; its answer ends its turn.
    void PrepareStandingHandler(const std::shared_ptr<QAHandler>& handler);
    void SetFacingCamera(bool value) const;
    void HangQuestionPointAtTable();
    // The nearest table above the customer, else its seat's.
    Table* SeatedAt() const;

    std::shared_ptr<QAHandler> statementHandler;
    std::shared_ptr<QAHandler> mistakeHandler;
    std::shared_ptr<QAHandler> reminderHandler;
};
