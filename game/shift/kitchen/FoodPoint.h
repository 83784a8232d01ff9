#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "game/shift/kitchen/FoodDropPoint.h"

namespace engine {
template <class T>
class ComponentType;
class Object;
}  // namespace engine

// A place for one plate: on the kitchen's pass, on the tray or in front of a customer's seat.
// A place with a seated customer refers every question to the customer.
class FoodPoint : public engine::Component, public FoodDropPoint {
public:
    static void Describe(engine::ComponentType<FoodPoint>& type);

    // Where the chair's sitting point lies in the chair's own space.
    static constexpr glm::vec3 chairSittingOffset{0.023f, 0.017f, -0.194f};

    engine::Ref<DraggableFood> currentlyHolding;
    // The customer seated here: a component that is itself a FoodDropPoint. Set by whoever
    // seats the customer; empty while the seat is free.
    engine::Ref<engine::Component> belongingCustomer;
    engine::Ref<engine::Object> customerChair;
    // A customer's place: without a seated customer it accepts nothing.
    bool isCustomerFoodPoint = false;
    bool autoCollectPoint = false;
    // Raised when the place takes a plate; listeners are added by code only.
    engine::Event<> onFoodPickedup;

    // Where a customer of this place sits: the chair's sitting point, or without a chair one
    // unit further out from the table's centre than the place, on the floor.
    glm::vec3 sittingPos() const;

    bool CanTake(DraggableFood& food) override;
    bool TryTakeItem(DraggableFood& food) override;
    bool IsAutoCollectPoint() override { return autoCollectPoint; }
    void ReleaseItem() override;

protected:
    void Awake() override;

private:
    FoodDropPoint* Customer() const { return FoodDropPoint::Of(belongingCustomer); }
};

// The places under `root` (itself included) that are active below it, in scene order. Also right
// for a copy still waking up, whose children do not count as active in the hierarchy yet.
std::vector<engine::Ref<FoodPoint>> ActiveFoodPointsUnder(const engine::Object& root);
