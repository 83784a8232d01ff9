/*
 * Keeps a customer's speech bubbles in a list whose front entry is the one shown, with persistent
 * ones hidden behind it. Start makes three reusable bubbles, and food orders are created later on
 * demand. SetQAHandler puts a bubble in front and RemoveQAHandler takes one out, and each calls
 * the other, so ending a bubble brings the next one back. Answers arrive through the answer
 * sheet's onClick, which leads back to RemoveQAHandler. Opening the order bubble is what places
 * the order, and from then on a tap brings the reminder instead of the statement.
 */
#include "game/shift/customers/CustomerQuestionHandler.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "game/localisation/LocalizationManager.h"
#include "game/shift/customers/Customer.h"
#include "game/shift/customers/CustomerAnimationHandler.h"
#include "game/shift/customers/Table.h"
#include "game/shift/dialogue/AnswerSheet.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"
#include "game/shift/dialogue/QAHandler.h"
#include "game/shift/dialogue/QuestionManager.h"
#include "game/shift/kitchen/FoodPoint.h"

namespace {

// Its answer (the OK, or the end of its countdown) runs `then` with the handler while both
// still live.
void OnAnswered(const std::shared_ptr<QAHandler>& handler,
                engine::Ref<CustomerQuestionHandler> owner,
                void (*then)(CustomerQuestionHandler&, const std::shared_ptr<QAHandler>&)) {
    // The listener lives on the answer sheet, so the sheet must exist by the time this is called;
    // without one, nothing is attached and an answer would not end the bubble.
    AnswerSheet* sheet = handler->answerSheet.Get();
    if (sheet == nullptr) {
        return;
    }
    // A weak pointer is captured because the listener stays on the sheet; a shared one would keep
    // the handler alive for as long as the sheet holds the listener.
    std::weak_ptr<QAHandler> weak = handler;
    sheet->onClick.AddListener([weak, owner, then] {
        // This lock also keeps the handler alive while `then` runs, even if `then` removes it from
        // the list that was its last owner.
        const std::shared_ptr<QAHandler> qa = weak.lock();
        CustomerQuestionHandler* dialogue = owner.Get();
        if (qa != nullptr && dialogue != nullptr) {
            then(*dialogue, qa);
        }
    });
}

// Takes the bubble out of the list but leaves its popups in place, so the same standing handler
// can be shown again later.
void EndTurn(CustomerQuestionHandler& dialogue, const std::shared_ptr<QAHandler>& qa) {
    dialogue.RemoveQAHandler(qa);
}

}  // namespace

void CustomerQuestionHandler::SetFacingCamera(bool value) const {
    const Customer* guest = customer.Get();
    if (CustomerAnimationHandler* body =
            guest != nullptr ? guest->animationHandler.Get() : nullptr) {
        body->SetFacingCamera(value);
    }
}

void CustomerQuestionHandler::PrepareStandingHandler(const std::shared_ptr<QAHandler>& handler) {
    handler->persistent = false;
    handler->Hide();
    handler->requiresResponse = false;
    // `then` is a plain function pointer without captures, so the owner travels separately as a
    // handle that is checked when the answer comes.
    OnAnswered(handler, engine::Ref(this), &EndTurn);
}

void CustomerQuestionHandler::HangQuestionPointAtTable() {
    engine::Object* point = questionPoint.Get();
    const Table* home = table.Get();
    const Customer* guest = customer.Get();
    const FoodPoint* seat = guest != nullptr ? guest->customerFoodPoint.Get() : nullptr;
    if (point == nullptr || home == nullptr || seat == nullptr) {
        return;  // the bubbles stay at the customer's own anchor
    }
    if (engine::Object* location = home->GetBubbleLocationFor(seat->sittingPos())) {
        // Taking on the new parent without keeping the world position, then zeroing the local one,
        // puts the point exactly on the bubble location. Bubbles that hang from the point move
        // along with it.
        point->SetParent(location, false);
        point->transform.SetLocalPosition(glm::vec3(0.0f));
    }
}

Table* CustomerQuestionHandler::SeatedAt() const {
    // The search starts at the parent, and the seat is asked only when no table is found above.
    if (const engine::Object* parent = object().parent()) {
        if (Table* among = parent->GetComponentInParent<Table>()) {
            return among;
        }
    }
    // A customer placed by hand outside the restaurant belongs to its seat's table.
    const Customer* guest = customer.Get();
    const FoodPoint* seat = guest != nullptr ? guest->customerFoodPoint.Get() : nullptr;
    return seat != nullptr ? seat->object().GetComponentInParent<Table>() : nullptr;
}

void CustomerQuestionHandler::Start() {
    currentQAHandlers.clear();
    customer = engine::Ref(object().GetComponent<Customer>());
    // SeatedAt reads `customer`, and HangQuestionPointAtTable reads both `customer` and `table`,
    // so these are set in this order before the rest.
    table = engine::Ref(SeatedAt());
    engine::Object* origin = questionPoint.Get();

    mistakeHandler = std::make_shared<MistakeOkQAHandler>(
        LocalizationManager::GetLocalizedString("iDidntOrderThis") + "?");
    QuestionManager::CreateQuestion(origin, mistakeHandler);
    statementHandler =
        std::make_shared<OkQAHandler>(LocalizationManager::GetLocalizedString("Ok") + "?", false);
    QuestionManager::CreateQuestion(origin, statementHandler);
    reminderHandler = std::make_shared<ReminderQHandler>();
    QuestionManager::CreateQuestion(origin, reminderHandler);

    // PrepareStandingHandler comes after CreateQuestion for each handler, because it attaches to
    // the answer sheet and does nothing more than set flags and hide when there is none.
    for (const std::shared_ptr<QAHandler>& opensAtOnce : {mistakeHandler, statementHandler}) {
        PrepareStandingHandler(opensAtOnce);
        if (CustomerQuestionPopup* popup = opensAtOnce->questionPopup.Get()) {
            popup->notificationRequired = false;
        }
    }
    PrepareStandingHandler(reminderHandler);
    if (CustomerQuestionPopup* popup = reminderHandler->questionPopup.Get()) {
        popup->notificationRequired = true;
        popup->canClick = false;
    }
    HangQuestionPointAtTable();
}

void CustomerQuestionHandler::SetQAHandler(const std::shared_ptr<QAHandler>& qaHandler) {
    // Removing others may drop the last owner of the one being shown.
    const std::shared_ptr<QAHandler> qa = qaHandler;
    // A handler already in the list is taken out first, so showing it again moves it to the front
    // instead of listing it twice.
    std::erase(currentQAHandlers, qa);
    // Runs from the back so that an erase does not shift entries still to be visited. With
    // [mistake, order] and a new statement, the order is hidden, then removing the mistake shows
    // the order again through a nested SetQAHandler. The loop below hides it once more, and the
    // list ends as [statement, order].
    for (std::size_t i = currentQAHandlers.size(); i-- > 0;) {
        if (i >= currentQAHandlers.size()) {
            continue;  // the list shrank while an entry was removed
        }
        const std::shared_ptr<QAHandler> entry = currentQAHandlers[i];
        if (entry->persistent) {
            entry->Hide();
        } else {
            RemoveQAHandler(entry);
        }
    }
    // Removing the bubble in front brings a waiting one back; it waits again behind this one.
    for (const std::shared_ptr<QAHandler>& waiting : currentQAHandlers) {
        waiting->Hide();
    }
    currentQAHandlers.insert(currentQAHandlers.begin(), qa);
    qa->Show();
    // Comes last because removing other bubbles above turns the facing off.
    SetFacingCamera(true);
}

void CustomerQuestionHandler::RemoveQAHandler(const std::shared_ptr<QAHandler>& qaHandler) {
    // Callers may pass a reference into the list itself, as ClearAllQAHandlers does with front().
    // The erase below would change what that reference names, so a copy is kept.
    const std::shared_ptr<QAHandler> qa = qaHandler;
    const auto found = std::ranges::find(currentQAHandlers, qa);
    // On an empty list begin equals end and this is true, but the return below is taken before it
    // is used.
    const bool wasShown = found == currentQAHandlers.begin();
    qa->Hide();
    SetFacingCamera(false);
    if (found == currentQAHandlers.end()) {
        return;
    }
    currentQAHandlers.erase(found);
    qa->Hide();
    if (wasShown && !currentQAHandlers.empty()) {
        // The next entry goes through SetQAHandler rather than Show alone, so the customer faces
        // the camera again for it.
        SetQAHandler(currentQAHandlers.front());
    }
}

void CustomerQuestionHandler::ClearAllQAHandlers() {
    // Each removal may briefly show the next entry, which the next pass then removes. The list
    // loses at least one entry a pass, so the loop ends with nothing shown.
    while (!currentQAHandlers.empty()) {
        RemoveQAHandler(currentQAHandlers.front());
    }
}

void CustomerQuestionHandler::AddRequest(const std::shared_ptr<QAHandler>& request) {
    // The question is created before the handler is shown, as SetQAHandler calls Show on it at
    // once.
    QuestionManager::CreateQuestion(questionPoint.Get(), request);
    SetQAHandler(request);
}

void CustomerQuestionHandler::CreateFoodRequest() {
    Customer* guest = customer.Get();
    if (guest == nullptr || guest->mealRequest.requestOrderAdded) {
        return;
    }
    ClearAllQAHandlers();
    auto order = std::make_shared<OkQAHandler>(guest->mealRequest.GenerateRequestString(), true);
    AddRequest(order);
    // From here on a later bubble only hides the order instead of removing it, so it comes back
    // once that bubble ends.
    order->persistent = true;
    order->requiresResponse = false;

    // The OK, or the end of its countdown, ends the order bubble for good.
    OnAnswered(order, engine::Ref(this),
               [](CustomerQuestionHandler& dialogue, const std::shared_ptr<QAHandler>& qa) {
                   const AnswerSheet* answered = qa->answerSheet.Get();
                   // Index 0 is also the sheet's initial value, so an answer that sets no index
                   // counts as the OK. Any other index leaves the order bubble in the list.
                   if (answered != nullptr && answered->buttonClickedIndex == 0) {
                       dialogue.RemoveQAHandler(qa);
                       qa->DestroyPopups();
                   }
               });
    if (CustomerQuestionPopup* popup = order->questionPopup.Get()) {
        const engine::Ref<Customer> buyer(guest);
        const std::weak_ptr<QAHandler> weakOrder = order;
        // Code-added, so it runs at the first opening only.
        popup->onBubbleOpened.AddListener([weakOrder, buyer] {
            // The order is placed when the bubble is opened, not when it is created or answered.
            // The 10 second countdown starts here too, so an unopened order does not run out.
            if (Customer* c = buyer.Get()) {
                c->mealRequest.AddRequestOrder();
            }
            if (const std::shared_ptr<QAHandler> qa = weakOrder.lock()) {
                qa->AddTimer(orderBubbleTime);
            }
        });
    }
}

void CustomerQuestionHandler::SetMistakeWarning(const std::string& mistakeExplenation) {
    if (mistakeHandler == nullptr) {
        return;  // not started yet
    }
    // The same bubble serves each complaint, so a new one replaces the text of the last. An order
    // in front is hidden behind it and returns when the complaint ends.
    mistakeHandler->UpdateQuestionText(mistakeExplenation);
    mistakeHandler->AddTimer(mistakeBubbleTime);
    SetQAHandler(mistakeHandler);
}

void CustomerQuestionHandler::Clicked() {
    const Customer* guest = customer.Get();
    if (guest == nullptr || statementHandler == nullptr) {
        return;
    }
    // A persistent bubble in front is the order, which must not be covered by a tap; the tap goes
    // straight to it below.
    if (currentQAHandlers.empty() || !currentQAHandlers.front()->persistent) {
        const std::shared_ptr<QAHandler>& answer =
            guest->mealRequest.requestOrderAdded ? reminderHandler : statementHandler;
        answer->UpdateQuestionText(guest->mealRequest.GenerateCustomerReminderString());
        answer->AddTimer(reminderBubbleTime);
        SetQAHandler(answer);
    }
    // The list cannot be empty here: either it had a persistent front or SetQAHandler has just
    // inserted one. The copy keeps the handler alive should the click change the list.
    const std::shared_ptr<QAHandler> front = currentQAHandlers.front();
    if (CustomerQuestionPopup* popup = front->questionPopup.Get()) {
        popup->Clicked();
    }
}

void CustomerQuestionHandler::OnDestroy() {
    // Standing bubbles out of turn are not in the list but still have popups, so they are added,
    // each once. They are null if Start never ran.
    std::vector<std::shared_ptr<QAHandler>> handlers = currentQAHandlers;
    for (const std::shared_ptr<QAHandler>& standing :
         {statementHandler, mistakeHandler, reminderHandler}) {
        if (standing != nullptr && std::ranges::find(handlers, standing) == handlers.end()) {
            handlers.push_back(standing);
        }
    }
    for (const std::shared_ptr<QAHandler>& handler : handlers) {
        handler->DestroyPopups();
    }
    // HangQuestionPointAtTable may have moved the point beneath the table, where it would outlive
    // the customer.
    if (engine::Object* point = questionPoint.Get()) {
        engine::Engine::Current().Destroy(point);
    }
}

void CustomerQuestionHandler::Describe(engine::ComponentType<CustomerQuestionHandler>& type) {
    type.Field("questionPoint", &CustomerQuestionHandler::questionPoint);
    type.Method("Clicked", &CustomerQuestionHandler::Clicked)
        .Method("ClearAllQAHandlers", &CustomerQuestionHandler::ClearAllQAHandlers)
        .Method("RemoveMistakeWarning", &CustomerQuestionHandler::RemoveMistakeWarning);
}
