/*
 * Finds a table's seats, zoom spot and bubble locations beneath it once, on Awake, and answers
 * questions from those lists. Whether the table is free is read from the seats at each call, so no
 * separate occupied flag has to be kept in step.
 */
#include "game/shift/customers/Table.h"

#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/util/Log.h"
#include "game/camera/ZoomSpot.h"
#include "game/common/Extentions.h"
#include "game/common/GameMath.h"
#include "game/shift/kitchen/FoodPoint.h"

// Seats whose handle no longer resolves are passed over, and a table without seats counts as free.
bool Table::isFree() const {
    for (const engine::Ref<FoodPoint>& seat : foodPoints) {
        if (const FoodPoint* point = seat.Get(); point != nullptr && point->belongingCustomer) {
            return false;
        }
    }
    return true;
}

engine::Object* Table::GetBubbleLocationFor(glm::vec3 pos) const {
    const engine::Transform& t = object().transform;
    // Measuring in the table's own space keeps the choice right when the table is turned. With
    // locations at x -1 and 1, a customer at 0.4 is 1.4 and 0.6 away and gets the second.
    const float x = t.InverseTransformPoint(pos).x;
    engine::Object* best = nullptr;
    float bestDistance = GameMath::microInfinity;
    for (const engine::Ref<engine::Object>& entry : bubbleLocations) {
        engine::Object* location = entry.Get();
        if (location == nullptr) {
            continue;
        }
        const float distance =
            std::abs(t.InverseTransformPoint(location->transform.position()).x - x);
        if (distance < bestDistance) {
            best = location;
            bestDistance = distance;
        }
    }
    return best;
}

void Table::Awake() {
    foodPoints.clear();
    for (FoodPoint* seat : object().GetComponentsInChildren<FoodPoint>(true)) {
        foodPoints.emplace_back(seat);
    }
    zoomSpot = engine::Ref(object().GetComponent<ZoomSpot>());
    bubbleLocations.clear();
    // Only direct children are looked at here, so a bubble location nested deeper is not found.
    for (std::size_t i = 0; i < object().childCount(); ++i) {
        engine::Object* child = object().GetChild(i);
        if (child->name.starts_with(bubbleLocationPrefix)) {
            bubbleLocations.emplace_back(child);
            // Bubbles keep their size whatever the table's scale.
            Extentions::SetLossyScale(*child, child->transform.localScale());
        }
    }
    // This only reports; the table stays in use. Without bubble locations GetBubbleLocationFor
    // returns null, and customers keep their bubbles at their own anchor.
    if (foodPoints.empty() || bubbleLocations.empty()) {
        engine::Log::Error("Table \"" + object().name + "\" has " +
                           std::to_string(foodPoints.size()) + " seats and " +
                           std::to_string(bubbleLocations.size()) +
                           " bubble locations; give it at least one FoodPoint child and one "
                           "child named " +
                           std::string(bubbleLocationPrefix) + "0");
    }
}

// Everything a table has is found beneath it; documents set nothing on it.
void Table::Describe(engine::ComponentType<Table>&) {}
