/*
 * Keeps the pool of requested meal names and checks each tablet order against it. AddFoodItemOrder
 * puts names in; Order takes one matching entry out, tells the onOrderAdd listeners and passes the
 * meal to KitchenTV with a callback that puts the plate on the pass. An order without a matching
 * entry goes to NoOneOrdered instead. The book and the event are static and so outlive a single
 * computer, while listenerOwners ties each subscription to its component.
 */
#include "game/shift/tablet/OrdersComputer.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/documents/ComponentType.h"
#include "engine/util/Log.h"
#include "game/catalogue/Meal.h"
#include "game/localisation/LocalizationManager.h"
#include "game/shift/LevelController.h"
#include "game/shift/kitchen/DraggableFood.h"
#include "game/shift/kitchen/FoodTable.h"
#include "game/shift/kitchen/KitchenTV.h"
#include "game/shift/kitchen/MealContainer.h"
#include "game/shift/popups/PopupCreator.h"
#include "game/shift/tablet/OrderAppManager.h"

engine::Ref<OrdersComputer> OrdersComputer::instance;
std::optional<std::vector<std::string>> OrdersComputer::foodItemsOrdered;
std::optional<OrdersComputer::OnMealOrder> OrdersComputer::onOrderAdd;
namespace {

// Who each listener of onOrderAdd belongs to.
std::vector<std::pair<engine::ListenerId, engine::Ref<engine::Component>>> listenerOwners;

engine::ProcessStateReset resetOrdersComputer([] {
    OrdersComputer::instance.Reset();
    OrdersComputer::foodItemsOrdered.reset();
    OrdersComputer::onOrderAdd.reset();
    // The recorded ids belong to the event reset just above, so they go with it.
    listenerOwners.clear();
});

// The cooked meal's plate goes onto the pass.
void ServeOnPass(const std::shared_ptr<Meal>& meal) {
    DraggableFood* plate = GetAsDraggableFood(meal);
    if (plate == nullptr) {
        return;
    }
    plate->object().SetActive(true);
    FoodTable::AddFood(*plate);
}

}  // namespace

void OrdersComputer::Awake() {
    instance = engine::Ref(this);
    foodItemsOrdered.emplace();
    appManager = engine::Ref(object().GetComponentInChildren<OrderAppManager>(true));
}

// Removes the listener and its owner record in one pass, so the two stay in step. It dereferences
// onOrderAdd unchecked: callers must make sure the event exists.
void OrdersComputer::DropListenersOfGoneOwners() {
    std::erase_if(listenerOwners, [](const auto& entry) {
        if (entry.second) {
            return false;
        }
        onOrderAdd->RemoveListener(entry.first);
        return true;
    });
}

void OrdersComputer::AddOnOrder(const engine::Component& owner,
                                std::function<void(const Meal&)> onOrder) {
    if (!onOrderAdd) {
        onOrderAdd.emplace();
        // Ids recorded for an earlier event mean nothing to the new one.
        listenerOwners.clear();
    }
    DropListenersOfGoneOwners();
    const engine::Ref<engine::Component> ownerRef(const_cast<engine::Component*>(&owner));
    // The wrapper tests the owner again at call time, since an owner can disappear after the last
    // clean-up, for instance through an earlier listener of the same order.
    const engine::ListenerId id =
        onOrderAdd->AddListener([ownerRef, call = std::move(onOrder)](const Meal& meal) {
            if (ownerRef) {
                call(meal);
            }
        });
    listenerOwners.emplace_back(id, ownerRef);
}

void OrdersComputer::OrderMeal(const std::shared_ptr<Meal>& meal) {
    if (OrdersComputer* computer = instance.Get()) {
        computer->Order(meal);
    }
}

void OrdersComputer::AddFoodItemOrder(const std::string& foodItem) {
    if (foodItemsOrdered) {
        foodItemsOrdered->push_back(foodItem);
    }
}

void OrdersComputer::CleanOrders() {
    if (foodItemsOrdered) {
        foodItemsOrdered->clear();
    }
}

void OrdersComputer::Order(const std::shared_ptr<Meal>& meal) {
    if (meal == nullptr) {
        engine::Log::Error("OrdersComputer was asked to order no meal; nothing is ordered");
        return;
    }
    if (!foodItemsOrdered) {
        foodItemsOrdered.emplace();
    }
    // Matches by name and takes the first entry only: with Tea, Soup, Tea in the book, ordering
    // Tea leaves Soup, Tea.
    const auto entry = std::ranges::find(*foodItemsOrdered, meal->name);
    if (entry == foodItemsOrdered->end()) {
        NoOneOrdered(*meal);
        return;
    }
    // Erased before the listeners run, because one that adds or clears orders would change the
    // vector and invalidate this iterator.
    foodItemsOrdered->erase(entry);
    if (onOrderAdd) {
        DropListenersOfGoneOwners();
        onOrderAdd->Invoke(*meal);
    }
    // A cooking time of 3 is raised to 5, while 12 stays 12. The callback shares ownership of the
    // meal, so it is still there when the plate is served.
    KitchenTV::NewOrder(meal->name, std::max(meal->cookingTime, minimumPrepTime),
                        [meal] { ServeOnPass(meal); });
}

void OrdersComputer::NoOneOrdered(const Meal& meal) {
    const OrderAppManager* app = appManager.Get();
    // The warning appears at the app's position, or at this object's own when no app was found.
    const glm::vec3 where =
        app != nullptr ? app->object().transform.position() : object().transform.position();
    const std::string warning = LocalizationManager::GetLocalizedString("noOneOrderedThis");
    engine::Log::Info("Order of \"" + meal.name + "\" that no one asked for: \"" + warning + "\"");
    LevelController::MistakeMade();
    PopupCreator::CreateFeeWarning(where, warning);
}

void OrdersComputer::Describe(engine::ComponentType<OrdersComputer>&) {}
