/*
 * Decides whether a place accepts a plate and attaches an accepted one to it. With a seated
 * customer both questions go to that customer; otherwise the place holds one plate itself. A plate
 * and its place refer to each other, and TryTakeItem and ReleaseItem keep the two sides in step
 * with DraggableFood::LeaveDropPoint.
 */
#include "game/shift/kitchen/FoodPoint.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "game/shift/kitchen/DraggableFood.h"

void FoodPoint::Awake() {
    onFoodPickedup.RemoveAllListeners();
}

glm::vec3 FoodPoint::sittingPos() const {
    if (const engine::Object* chair = customerChair.Get()) {
        return chair->transform.TransformPoint(chairSittingOffset);
    }
    const glm::vec3 place = object().transform.position();
    const engine::Object* table = object().parent();
    // Without a parent table, the world's origin serves as the centre.
    const glm::vec3 centre = table != nullptr ? table->transform.position() : glm::vec3(0.0f);
    const glm::vec3 outwards = place - centre;
    const float length = glm::length(outwards);
    // A place at its table's centre has no outward direction: the customer sits under it.
    const glm::vec3 d = length > 1e-6f ? outwards / length : glm::vec3(0.0f);
    // A place at (3, 1, 4) with its table at (0, 1, 0) has the direction (0.6, 0, 0.8), so the
    // customer sits at (3.6, 0, 4.8).
    return {place.x + d.x, 0.0f, place.z + d.z};
}

bool FoodPoint::CanTake(DraggableFood& food) {
    if (FoodDropPoint* customer = Customer()) {
        return customer->CanTake(food);
    }
    return !currentlyHolding;
}

bool FoodPoint::TryTakeItem(DraggableFood& food) {
    if (FoodDropPoint* customer = Customer()) {
        return customer->TryTakeItem(food);
    }
    if (isCustomerFoodPoint || !CanTake(food)) {
        return false;
    }
    currentlyHolding = engine::Ref(&food);
    // The old place is released before the new one is recorded; the other way round,
    // LeaveDropPoint would release this place.
    food.LeaveDropPoint();
    food.foodDropPoint = engine::Ref<engine::Component>(this);

    engine::Object& plate = food.object();
    plate.SetParent(&object(), true);
    // Set after the parent changes, so the scale is relative to this place and not to the old one.
    plate.transform.SetLocalScale(glm::vec3(1.0f));
    if (engine::Object* visual = food.draggableVisual.Get()) {
        visual->transform.SetLocalScale(glm::vec3(1.0f));
    }
    plate.transform.SetPosition(object().transform.position());
    // Raised last, so listeners find the plate already in position.
    onFoodPickedup.Invoke();
    return true;
}

void FoodPoint::ReleaseItem() {
    // With a customer seated, plates go to the customer, so this place's own holding is left
    // alone.
    if (!belongingCustomer) {
        currentlyHolding.Reset();
    }
}

void FoodPoint::Describe(engine::ComponentType<FoodPoint>& type) {
    type.Field("customerChair", &FoodPoint::customerChair)
        .Field("isCustomerFoodPoint", &FoodPoint::isCustomerFoodPoint)
        .Field("autoCollectPoint", &FoodPoint::autoCollectPoint);
}

std::vector<engine::Ref<FoodPoint>> ActiveFoodPointsUnder(const engine::Object& root) {
    std::vector<engine::Ref<FoodPoint>> points;
    for (FoodPoint* point : root.GetComponentsInChildren<FoodPoint>(true)) {
        bool active = true;
        // The walk stops before root, so root's own active flag is not considered, while one
        // inactive object in between rejects the point. A point on root itself passes without a
        // step.
        for (const engine::Object* o = &point->object(); o != &root && active; o = o->parent()) {
            active = o->activeSelf();
        }
        if (active && point->enabled()) {
            points.emplace_back(point);
        }
    }
    return points;
}
