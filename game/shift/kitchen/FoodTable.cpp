/*
 * Seats cooked plates on the pass. AddFood offers a new plate to the places in order and, when
 * none takes it, parks it in waitingFood; Update then keeps offering the oldest waiting plate
 * until a place accepts it or the player puts it elsewhere. Both go through PlaceOnFirstFree,
 * which needs the list of places gathered in Awake.
 */
#include "game/shift/kitchen/FoodTable.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/documents/ComponentType.h"
#include "game/shift/kitchen/DraggableFood.h"
#include "game/shift/kitchen/FoodPoint.h"

engine::Ref<FoodTable> FoodTable::instance;

namespace {

engine::ProcessStateReset resetFoodTable([] { FoodTable::instance.Reset(); });

}  // namespace

void FoodTable::Awake() {
    instance = engine::Ref(this);
    foodPoints = ActiveFoodPointsUnder(object());
}

bool FoodTable::PlaceOnFirstFree(DraggableFood& food) {
    // any_of stops at the first place that accepts, so the plate is not offered to later ones. An
    // empty list gives false, and the plate then waits.
    return std::ranges::any_of(foodPoints, [&food](const engine::Ref<FoodPoint>& point) {
        FoodPoint* place = point.Get();
        return place != nullptr && place->TryTakeItem(food);
    });
}

void FoodTable::AddFood(DraggableFood& food) {
    FoodTable* table = instance.Get();
    if (table == nullptr || table->PlaceOnFirstFree(food)) {
        return;
    }
    // Parked on the pass rather than wherever the template put it, stacked so that each plate
    // can be pressed.
    table->waitingFood.emplace_back(&food);
    // The plate is already counted in size(), so the first one parks at 0.15 and the second at
    // 0.30 above the pass.
    const float height = waitingStackHeight * static_cast<float>(table->waitingFood.size());
    food.object().transform.SetPosition(table->object().transform.position() +
                                        glm::vec3(0.0f, height, 0.0f));
}

void FoodTable::Update() {
    // A plate the player carried off (or that is gone) no longer waits.
    std::erase_if(waitingFood, [](const engine::Ref<DraggableFood>& waiting) {
        const DraggableFood* food = waiting.Get();
        return food == nullptr || food->foodDropPoint;
    });
    if (waitingFood.empty()) {
        return;
    }
    DraggableFood* first = waitingFood.front().Get();
    // A plate in the player's hand is not snatched away, and those behind it keep their turn until
    // it is let go.
    if (!first->held && PlaceOnFirstFree(*first)) {
        waitingFood.erase(waitingFood.begin());
    }
}

void FoodTable::Describe(engine::ComponentType<FoodTable>&) {}
