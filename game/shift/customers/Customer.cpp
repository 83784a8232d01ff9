/*
 * Runs one guest from order to tip. Start rolls the order, adds its cooking time to the patience,
 * finds a seat if none was set, joins the restaurant and begins the walk. Patience runs down in
 * Update only once the order is announced. Plates come in through TryTakeItem, which strikes them
 * off stillNeededMeals; the last one leads to PayAndLeave, where the patience left sets the tip.
 */
#include "game/shift/customers/Customer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "game/catalogue/MealManager.h"
#include "game/common/GameMath.h"
#include "game/common/MoveTowardsOverTime.h"
#include "game/input/LayerMasks.h"
#include "game/localisation/LocalizationManager.h"
#include "game/shift/LevelController.h"
#include "game/shift/customers/CustomerAnimationHandler.h"
#include "game/shift/customers/CustomerManager.h"
#include "game/shift/customers/CustomerQuestionHandler.h"
#include "game/shift/kitchen/DraggableFood.h"
#include "game/shift/kitchen/FoodPoint.h"
#include "game/shift/popups/PopupCreator.h"

float Customer::willingToWaitTimeLeftNormalized() const {
    // A budget of 0 would divide by zero and tip NaN.
    if (willingToWaitTimer <= 0.0f) {
        return 0.0f;
    }
    // An overdue guest's time left keeps falling below 0; the clamp stops the tip from turning
    // negative. With 15 of 60 seconds left the share is 0.25.
    return GameMath::Clamp01(willingToWaitTimeLeft / willingToWaitTimer);
}

int Customer::NumberOfMealsFor(int difficulty, float v) {
    float a = 0.0f;
    float b = 1.0f;
    if (difficulty == 1) {
        a = 0.15f;
        b = 0.85f;
    } else if (difficulty >= 2) {
        a = 0.3f;
        b = 0.6f;
    }
    const float threeMeals = 1.0f - (a + b);
    if (v < threeMeals) {
        return 3;
    }
    return v < a ? 2 : 1;
}

int Customer::NumberOfMealsToOrder() {
    const int difficulty = LevelController::currentLevelSettings != nullptr
                               ? LevelController::currentLevelSettings->difficulty
                               : 0;
    return NumberOfMealsFor(difficulty, engine::Random::Value());
}

// For a positive price any patience left pays at least 1, and none left pays 0. A price of 12.5 at
// half patience gives 6.25, so 7.
float Customer::TipFor(float price, float patienceLeftNormalized) {
    return std::ceil(price * patienceLeftNormalized);
}

// Leaves stillNeededMeals empty, as nothing can be delivered before the order is taken. The
// request is replaced whole, so its customer has to be set again.
void Customer::GenerateNewMealRequest() {
    stillNeededMeals.clear();
    mealRequest = MealRequest{};
    mealRequest.customer = engine::Ref(this);
    const int count = NumberOfMealsToOrder();
    for (int i = 0; i < count; ++i) {
        // An empty catalogue draws nothing (GetRandomMeal logs why); such a meal is left out.
        if (std::shared_ptr<Meal> meal = MealManager::GetRandomMeal()) {
            mealRequest.AddMeal(std::move(meal));
        }
    }
    mealRequest.timeOfRequest = LevelController::timeSinceStart();
}

void Customer::SetFoodPoint(FoodPoint* foodPoint) {
    customerFoodPoint = engine::Ref(foodPoint);
    if (foodPoint != nullptr) {
        foodPoint->belongingCustomer = engine::Ref<engine::Component>(this);
    }
}

// The first hit with a FoodPoint wins, in the order physics returns them; distances aren't
// compared, so the intended seat should be the only one in reach.
void Customer::FindSeatAround() {
    const glm::vec3 at = object().transform.position();
    for (const engine::Ref<engine::Collider>& hit :
         engine::Physics::OverlapSphere(at, seatSearchRadius, LayerMasks::foodPointLayerMask)) {
        if (const engine::Collider* collider = hit.Get()) {
            if (FoodPoint* seat = collider->object().GetComponent<FoodPoint>()) {
                SetFoodPoint(seat);
                return;
            }
        }
    }
    char radius[16];
    std::snprintf(radius, sizeof radius, "%g", seatSearchRadius);
    engine::Log::Error("Customer \"" + object().name + "\": no seat (a FoodPoint on layer " +
                       std::to_string(LayerMasks::foodPointLayerIndex) + ") within " + radius +
                       " units; place the customer at a seat or let the spawner seat it");
}

void Customer::WalkToSeat() {
    const FoodPoint* seat = customerFoodPoint.Get();
    if (seat == nullptr) {
        return;
    }
    auto* mover = object().AddComponent<MoveTowardsOverTime>();
    mover->movementSpeed = walkingSpeed;
    mover->targetPos = seat->sittingPos();
    const glm::vec3 forward = seat->object().transform.forward();
    const glm::vec3 position = object().transform.position();
    object().transform.LookAt(position - forward);
}

// The request must exist before its longest cooking time can be added, and the seat must be known
// before WalkToSeat takes its target from it.
void Customer::Start() {
    GenerateNewMealRequest();
    animationHandler = engine::Ref(object().GetComponentInChildren<CustomerAnimationHandler>());
    const float wait = engine::Random::Range(5.0f, 10.0f);
    // Infinity is never less than the shift time, so the test in Update stays false until OrderNow
    // puts in a real time.
    _timeToAnnounceMealRequest = waitForCue ? std::numeric_limits<float>::infinity()
                                            : LevelController::timeSinceStart() + wait;
    // A base of 40 seconds and a longest cooking time of 20 make a budget of 60.
    willingToWaitTimer += mealRequest.longestPrepTime;
    willingToWaitTimeLeft = willingToWaitTimer;
    if (!customerFoodPoint) {
        FindSeatAround();
    }
    // Hand-placed customers count like spawned ones, so serving them can end the shift.
    CustomerManager::JoinRestaurant(*this);
    WalkToSeat();
    customerQuestionHandler = engine::Ref(object().GetComponent<CustomerQuestionHandler>());
    if (mealRequest.wantedMeals.empty()) {
        engine::Log::Error("Customer \"" + object().name +
                           "\": the level has no meal to order; the customer leaves");
        engine::Engine::Current().Destroy(&object());
    }
}

void Customer::Update() {
    if (canLoseTime) {
        willingToWaitTimeLeft -= engine::Time::deltaTime();
    }
    if (_timeToAnnounceMealRequest < LevelController::timeSinceStart()) {
        canLoseTime = true;
        // Back to infinity, so the request is made once.
        _timeToAnnounceMealRequest = std::numeric_limits<float>::infinity();
        if (CustomerQuestionHandler* dialogue = customerQuestionHandler.Get()) {
            dialogue->CreateFoodRequest();
        }
    }
}

void Customer::OrderNow() {
    if (waitForCue) {
        waitForCue = false;
        // Update compares with a strict less-than, so the order comes once the shift clock has
        // moved past this moment.
        _timeToAnnounceMealRequest = LevelController::timeSinceStart();
    }
}

bool Customer::CanTake(DraggableFood& food) {
    // By name: a same-named record from another category is the same meal to the guest.
    return food.meal != nullptr &&
           std::ranges::any_of(stillNeededMeals, [&](const std::shared_ptr<Meal>& meal) {
               return meal->name == food.meal->name;
           });
}

bool Customer::TryTakeItem(DraggableFood& food) {
    const auto complain = [this](const char* key) {
        if (CustomerQuestionHandler* dialogue = customerQuestionHandler.Get()) {
            dialogue->SetMistakeWarning(LocalizationManager::GetLocalizedString(key) + "?");
        }
        LevelController::MistakeMade();
        return false;
    };
    // Has to come before the empty test: the list is empty both before the order is taken and
    // after the last plate, and only the first case is a mistake.
    if (!mealRequest.requestOrderAdded) {
        return complain("iHaventOrderedYet");
    }
    if (stillNeededMeals.empty()) {
        return false;
    }
    if (!CanTake(food)) {
        return complain("iDidntOrderThis");
    }
    Accept(food);
    if (stillNeededMeals.empty()) {
        PayAndLeave();
    }
    return true;
}

// Call only after CanTake said yes: the erase below needs an entry of that name, and food.meal is
// read without a null test.
void Customer::Accept(DraggableFood& food) {
    // Safe for a plate that found no place on a full pass and rests nowhere.
    food.LeaveDropPoint();
    const auto entry = std::ranges::find_if(stillNeededMeals, [&](const std::shared_ptr<Meal>& m) {
        return m->name == food.meal->name;
    });
    // Removes a single entry, so a meal ordered twice takes two plates.
    stillNeededMeals.erase(entry);
    float plateHeight = 0.0f;
    if (engine::BoxCollider* box = food.coll.Get()) {
        plateHeight = box->size().y;
        box->SetEnabled(false);
    }
    engine::Object& plate = food.object();
    if (FoodPoint* seat = customerFoodPoint.Get()) {
        // foodsRecived doesn't hold this plate yet, so the first lands at height 0 and, with
        // plates 0.1 high, the third at 0.2.
        const float stacked = plateHeight * static_cast<float>(foodsRecived.size());
        plate.transform.SetPosition(seat->object().transform.position() +
                                    glm::vec3(0.0f, stacked, 0.0f));
        plate.SetParent(&seat->object());
    }
    plate.transform.SetLocalScale(glm::vec3(1.0f));
    if (engine::Object* visual = food.draggableVisual.Get()) {
        visual->transform.SetLocalScale(glm::vec3(1.0f));
    }
    foodsRecived.emplace_back(&food);
}

void Customer::PayAndLeave() {
    const float tip = TipFor(mealRequest.mealsTotalPrice, willingToWaitTimeLeftNormalized());
    LevelController::GiveTip(tip);
    engine::Engine& engine = engine::Engine::Current();
    // Takes effect at the end of the frame, so the transform can still be read below. Plates hang
    // under the seat, not the guest, and need their own destruction.
    engine.Destroy(&object());
    PopupCreator::CreateTipThank(object().transform.position(), tip);
    for (const engine::Ref<DraggableFood>& plate : foodsRecived) {
        if (DraggableFood* food = plate.Get()) {
            engine.Destroy(&food->object());
        }
    }
}

void Customer::OnDestroy() {
    CustomerManager::LeaveRestaurant(*this);
}

void Customer::Describe(engine::ComponentType<Customer>& type) {
    type.Field("willingToWaitTimer", &Customer::willingToWaitTimer)
        .Field("customerFoodPoint", &Customer::customerFoodPoint)
        .Field("waitForCue", &Customer::waitForCue);
    type.Method("CustomerClicked", &Customer::CustomerClicked)
        .Method("OrderNow", &Customer::OrderNow);
}
