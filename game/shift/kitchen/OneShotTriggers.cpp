/*
 * Fires configured events when the shift reaches certain points. The ordered and requested
 * triggers poll shared state in Update, while the pickup and back triggers subscribe to static
 * events of the tray and the camera sliding. The first three use a pending flag to fire once; the
 * back trigger repeats until the order book holds a meal.
 */
#include "game/shift/kitchen/OneShotTriggers.h"

#include "engine/documents/ComponentType.h"
#include "game/camera/PlayerSliding.h"
#include "game/shift/kitchen/FoodTray.h"
#include "game/shift/kitchen/KitchenTV.h"
#include "game/shift/tablet/OrdersComputer.h"

namespace {

// An order book that does not exist yet counts the same as an empty one.
bool OrderBookHoldsAMeal() {
    return OrdersComputer::foodItemsOrdered.has_value() &&
           !OrdersComputer::foodItemsOrdered->empty();
}

}  // namespace

void EventOnFoodOrdered::Update() {
    if (pending && OrderBookHoldsAMeal()) {
        // Cleared before the actions run, so that an action leading back here cannot fire the
        // trigger again.
        pending = false;
        onOrdered.Invoke();
    }
}

void EventOnFoodOrdered::Describe(engine::ComponentType<EventOnFoodOrdered>& type) {
    type.Event("onOrdered", &EventOnFoodOrdered::onOrdered);
}

void EventOnFoodRequested::Update() {
    if (pending && KitchenTV::numberOfOrders != 0) {
        pending = false;
        onRequested.Invoke();
    }
}

void EventOnFoodRequested::Describe(engine::ComponentType<EventOnFoodRequested>& type) {
    type.Event("onRequested", &EventOnFoodRequested::onRequested);
}

void EventOnFoodPickup::Awake() {
    ListenToLiveTray();
}

void EventOnFoodPickup::Update() {
    if (!pending) {
        return;
    }
    // Repeated until the trigger has fired, since a tray may appear, or be replaced, at a later
    // time.
    ListenToLiveTray();
}

void EventOnFoodPickup::ListenToLiveTray() {
    // The remembered tray prevents a second subscription on each frame; a different live tray
    // passes the test and is subscribed to afresh.
    if (!FoodTray::instance || FoodTray::instance == listenedTray) {
        return;
    }
    listenedTray = FoodTray::instance;
    const engine::Ref<EventOnFoodPickup> self(this);
    FoodTray::onFoodPickup.AddListener([self] {
        if (EventOnFoodPickup* trigger = self.Get()) {
            trigger->Fire();
        }
    });
}

void EventOnFoodPickup::Fire() {
    if (pending) {
        pending = false;
        onFoodPickup.Invoke();
    }
}

void EventOnFoodPickup::Describe(engine::ComponentType<EventOnFoodPickup>& type) {
    type.Event("onFoodPickup", &EventOnFoodPickup::onFoodPickup);
}

void EventOnBackClicked::Start() {
    const engine::Ref<EventOnBackClicked> self(this);
    subscription = PlayerSliding::onSlidingStart.AddListener([self] {
        if (EventOnBackClicked* trigger = self.Get()) {
            trigger->OnBackClicked();
        }
    });
}

void EventOnBackClicked::OnBackClicked() {
    // The subscription outlasts being disabled, so the state is tested on each call.
    if (destroyRequested() || !isActiveAndEnabled()) {
        return;
    }
    onBackClicked.Invoke();
    // Tested after the actions, so the first return with a meal in the book still fires before the
    // trigger unsubscribes.
    if (OrderBookHoldsAMeal()) {
        PlayerSliding::onSlidingStart.RemoveListener(subscription);
        subscription = 0;
    }
}

void EventOnBackClicked::Describe(engine::ComponentType<EventOnBackClicked>& type) {
    type.Event("onBackClicked", &EventOnBackClicked::onBackClicked);
}
