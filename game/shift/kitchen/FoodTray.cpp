/*
 * Takes plates onto the player's tray and announces it through the static onFoodPickup. A plate
 * arrives either through TryTakeFood, which walks the places in order, or directly at a place,
 * whose own event Start forwards to FoodPointPickedUp. Awake must gather the places before Start
 * can subscribe to them.
 */
#include "game/shift/kitchen/FoodTray.h"

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/documents/ComponentType.h"
#include "game/shift/kitchen/FoodPoint.h"

engine::Ref<FoodTray> FoodTray::instance;
engine::Event<> FoodTray::onFoodPickup;

namespace {

engine::ProcessStateReset resetFoodTray([] {
    FoodTray::instance.Reset();
    FoodTray::onFoodPickup = engine::Event<>();
});

}  // namespace

void FoodTray::Awake() {
    instance = engine::Ref(this);
    // Listeners added before this point are dropped, so whoever cares about pickups has to
    // subscribe again once a new tray is live, as EventOnFoodPickup does.
    onFoodPickup = engine::Event<>();
    foodPoints = ActiveFoodPointsUnder(object());
}

void FoodTray::Start() {
    const engine::Ref<FoodTray> self(this);
    for (const engine::Ref<FoodPoint>& point : foodPoints) {
        if (FoodPoint* place = point.Get()) {
            // The listener holds a handle instead of a bare pointer, so a place that outlives the
            // tray finds it empty and does nothing.
            place->onFoodPickedup.AddListener([self] {
                if (FoodTray* tray = self.Get()) {
                    tray->FoodPointPickedUp();
                }
            });
        }
    }
}

bool FoodTray::TryTakeFood(DraggableFood& food) {
    FoodTray* tray = instance.Get();
    if (tray == nullptr) {
        return false;
    }
    for (const engine::Ref<FoodPoint>& point : tray->foodPoints) {
        FoodPoint* place = point.Get();
        if (place != nullptr && place->TryTakeItem(food)) {
            // One plate can raise the event more than once, so a listener that wants a single
            // reaction needs its own guard.
            tray->FoodPointPickedUp();
            return true;
        }
    }
    return false;
}

void FoodTray::FoodPointPickedUp() {
    onFoodPickup.Invoke();
}

void FoodTray::Describe(engine::ComponentType<FoodTray>& type) {
    type.Method("FoodPointPickedUp", &FoodTray::FoodPointPickedUp);
}
