#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/shift/customers/MealRequest.h"
#include "game/shift/customers/Timeable.h"
#include "game/shift/kitchen/FoodDropPoint.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

class CustomerAnimationHandler;
class CustomerQuestionHandler;
class DraggableFood;
class FoodPoint;
class Meal;

// A guest of the shift: walks to its seat, orders after a short wait, takes the plates dropped
// on its seat, pays a tip that shrinks with its waiting and leaves. Its patience is what a gauge
// under it shows.
class Customer : public engine::Component, public Timeable, public FoodDropPoint {
public:
    static void Describe(engine::ComponentType<Customer>& type);

    // Seconds of patience; the order's longest cooking time is added when it arrives.
    float willingToWaitTimer = 40.0f;
    // May fall below 0: the customer stays until served and then tips nothing.
    float willingToWaitTimeLeft = 0.0f;
    engine::Ref<FoodPoint> customerFoodPoint;
    // Orders only when OrderNow is called, not after its own short wait (the tutorial's guest
    // orders when the tutorial says so).
    bool waitForCue = false;
    engine::Ref<CustomerQuestionHandler> customerQuestionHandler;
    MealRequest mealRequest;
    engine::Ref<CustomerAnimationHandler> animationHandler;
    // Ordered and not delivered yet; empty until the order is taken.
    std::vector<std::shared_ptr<Meal>> stillNeededMeals;
    std::vector<engine::Ref<DraggableFood>> foodsRecived;

    // Hand-placed customers look for a seat this far around them.
    static constexpr float seatSearchRadius = 0.6f;
    static constexpr float walkingSpeed = 5.0f;

    // Patience left over the whole budget, 0-1; 0 for a budget of 0.
    float willingToWaitTimeLeftNormalized() const;

    void GenerateNewMealRequest();
    // 1 to 3 meals, more of them at higher difficulties.
    static int NumberOfMealsToOrder();
    // The count a draw v in 0-1 gives at `difficulty`.
    static int NumberOfMealsFor(int difficulty, float v);
    // The tip for a request of `price` with that share of patience left, rounded up.
    static float TipFor(float price, float patienceLeftNormalized);

    // Makes `foodPoint` this customer's seat and the customer its seat's customer.
    void SetFoodPoint(FoodPoint* foodPoint);

    bool CanTake(DraggableFood& food) override;
    bool TryTakeItem(DraggableFood& food) override;
    // A customer never gives a plate back.
    void ReleaseItem() override {}
    bool IsAutoCollectPoint() override { return false; }

    float NormalizedTime() override { return willingToWaitTimeLeftNormalized(); }
    void CustomerClicked() {}
    // A customer waiting for its cue orders in its next frame; any other, nothing.
    void OrderNow();

    // The shift time at which the customer asks; infinity once asked or while waiting for its
    // cue.
    float timeToAnnounceMealRequest() const { return _timeToAnnounceMealRequest; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FindSeatAround();
    void WalkToSeat();
    // The plate leaves its last place and stacks on the seat.
    void Accept(DraggableFood& food);
    void PayAndLeave();

    float _timeToAnnounceMealRequest = std::numeric_limits<float>::infinity();
    bool canLoseTime = false;
};
