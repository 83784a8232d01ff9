#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

class Meal;
class OrderAppManager;

// The order book and the dispatch of orders to the kitchen, on the tablet object. The book is a
// pool of requested meal names shared by every customer: any order whose name is in it is
// accepted, once per entry.
class OrdersComputer : public engine::Component {
public:
    static void Describe(engine::ComponentType<OrdersComputer>& type);

    using OnMealOrder = engine::Event<const Meal&>;

    // The shortest cooking time of any order, in seconds.
    static constexpr float minimumPrepTime = 5.0f;

    static engine::Ref<OrdersComputer> instance;
    // Meal names requested and not yet sent to the kitchen; none until the first computer is
    // made, emptied by every new one. Process-wide.
    static std::optional<std::vector<std::string>> foodItemsOrdered;
    // Raised with every accepted order; none until the first subscription.
    static std::optional<OnMealOrder> onOrderAdd;

    engine::Ref<OrderAppManager> appManager;

    // Subscribes `onOrder` for as long as `owner` lives: a listener whose owner is gone is
    // dropped, so scene components that subscribe on every load do not pile up.
    static void AddOnOrder(const engine::Component& owner,
                           std::function<void(const Meal&)> onOrder);
    // The live computer's Order; nothing without one.
    static void OrderMeal(const std::shared_ptr<Meal>& meal);
    // Nothing before a computer has made the book.
    static void AddFoodItemOrder(const std::string& foodItem);
    static void CleanOrders();

    void Order(const std::shared_ptr<Meal>& meal);

protected:
    void Awake() override;

private:
    // A meal nobody asked for: one mistake and a warning at the tablet.
    void NoOneOrdered(const Meal& meal);
    static void DropListenersOfGoneOwners();
};
