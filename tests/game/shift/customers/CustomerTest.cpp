// A customer's order, patience, plates and tip, and the shift it belongs to: how many meals it
// asks for, which plates it takes, what it pays, and that hand-placed customers can be served
// to the end of a shift.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CustomerScene.h"
#include "game/shift/EndGameInfo.h"
#include "game/shift/LevelController.h"
#include "game/shift/hud/TextToCustomersServed.h"
#include "game/shift/kitchen/MealContainer.h"

namespace {

using customertest::CustomerScene;

// One row of the meal-count table: `draw` stands in for the random number, so the outcome is fixed
// by the row.
struct MealCountCase {
    int difficulty;
    float draw;
    int meals;
};

// Feeds chosen draws to the static rule, without any scene. The limits are exclusive: at
// difficulty 1 a draw of 0.149 gives two meals and 0.15 gives one. At difficulty 2 a draw under
// 0.1 gives three, under 0.3 two, and otherwise one. The rows for -1 and 7 show that values
// outside 0 to 2 behave like the nearest end.
TEST(CustomerMealCount, HigherDifficultiesOrderMoreMeals) {
    const std::vector<MealCountCase> cases{
        {0, 0.0f, 1},   {0, 0.5f, 1},  {0, 1.0f, 1},  {-1, 0.05f, 1}, {1, 0.0f, 2},
        {1, 0.149f, 2}, {1, 0.15f, 1}, {1, 0.99f, 1}, {2, 0.05f, 3},  {2, 0.099f, 3},
        {2, 0.1f, 2},   {2, 0.29f, 2}, {2, 0.3f, 1},  {7, 0.05f, 3},
    };
    for (const MealCountCase& c : cases) {
        EXPECT_EQ(Customer::NumberOfMealsFor(c.difficulty, c.draw), c.meals)
            << "difficulty " << c.difficulty << ", draw " << c.draw;
    }
}

// Adds two shortcuts to the shared scene: swapping a customer's random order for a known one, and
// reaching the seat through which plates are handed over.
class CustomerTest : public CustomerScene {
protected:
    // The customer's order replaced by `meals`, taken as if its bubble was opened.
    static void Orders(Customer& customer, const std::vector<std::shared_ptr<Meal>>& meals) {
        // A fresh request drops the meals drawn for the customer but also the link back to it. The
        // link must be set again before AddRequestOrder, which passes the meals on to the customer
        // as the ones it still needs.
        customer.mealRequest = MealRequest{};
        customer.mealRequest.customer = engine::Ref(&customer);
        for (const auto& meal : meals) {
            customer.mealRequest.AddMeal(meal);
        }
        customer.mealRequest.AddRequestOrder();
    }

    // Plates go to the seat, not to the customer, so the tests call TryTakeItem on this. The
    // customer must already have a seat, as the reference is followed unchecked.
    FoodPoint& SeatOf(const Customer& customer) { return *customer.customerFoodPoint; }
};

TEST_F(CustomerTest, ADifficultyZeroCustomerOrdersOneMealWithoutSeparator) {
    for (int seat = 0; seat < 2; ++seat) {
        // With difficulty 0 the order holds one meal whatever the draw, so neither separator may
        // show up in its text.
        const Customer& customer = SeatCustomer(seat);
        ASSERT_EQ(customer.mealRequest.wantedMeals.size(), 1u);
        const std::string text = customer.mealRequest.GenerateRequestString();
        EXPECT_EQ(text.find(" and "), std::string::npos) << text;
        EXPECT_EQ(text.find(", "), std::string::npos) << text;
        // The patience budget grows by the order's cooking time.
        EXPECT_FLOAT_EQ(customer.willingToWaitTimer,
                        40.0f + customer.mealRequest.wantedMeals[0]->cookingTime);
    }
}

TEST_F(CustomerTest, PatienceRunsOnlyOnceTheCustomerHasAsked) {
    Customer& customer = SeatCustomer(0);
    // Four seconds pass while the customer has not asked yet, and the whole budget must still be
    // there afterwards.
    StepSeconds(4.0f);
    EXPECT_FLOAT_EQ(customer.willingToWaitTimeLeft, customer.willingToWaitTimer);
    UntilItAsks(customer);
    StepSeconds(2.0f);
    // The margin of 0.1 covers the frames around the moment of asking, as time is taken off frame
    // by frame.
    EXPECT_NEAR(customer.willingToWaitTimer - customer.willingToWaitTimeLeft, 2.0f, 0.1f);
    EXPECT_LT(customer.NormalizedTime(), 1.0f);
    // An overdrawn patience must read as 0, not as a negative share, since other values such as
    // the tip are built on it.
    customer.willingToWaitTimeLeft = -5.0f;
    EXPECT_EQ(customer.NormalizedTime(), 0.0f);
    customer.willingToWaitTimer = 0.0f;
    EXPECT_EQ(customer.NormalizedTime(), 0.0f) << "a zero budget must not divide by zero";
}

TEST_F(CustomerTest, TwoCopiesOfAMealNeedTwoPlatesWhichStackOnTheSeat) {
    Customer& customer = SeatCustomer(0);
    // The same Meal object is listed twice on purpose: a delivery must strike out one entry, not
    // every entry that matches.
    Orders(customer, {soup, soup});
    DraggableFood& first = Plate(soup);
    DraggableFood& second = Plate(soup);
    EXPECT_TRUE(SeatOf(customer).TryTakeItem(first));
    // Two entries were needed and one is struck out, so one soup is still open and the customer
    // stays.
    EXPECT_EQ(customer.stillNeededMeals.size(), 1u);
    EXPECT_EQ(first.object().parent(), &SeatOf(customer).object());
    EXPECT_FALSE(first.coll->enabled()) << "a delivered plate cannot be picked up again";
    EXPECT_FALSE(customer.destroyRequested());

    EXPECT_TRUE(SeatOf(customer).TryTakeItem(second));
    // The second plate is set 0.04 higher than the first, so that the two do not lie inside each
    // other on the seat.
    EXPECT_NEAR(second.object().transform.position().y - first.object().transform.position().y,
                0.04f, 1e-5f);
    EXPECT_TRUE(customer.destroyRequested()) << "the last plate sends the customer home";
    // The plates are children of the seat, which outlives the customer, so they need their own
    // destroy request. Objects are still readable here because no frame has run since the request.
    EXPECT_TRUE(first.destroyRequested());
    EXPECT_TRUE(second.destroyRequested());
    EXPECT_EQ(LevelController::mistakes, 0);
}

struct TipCase {
    float patienceLeft;  // share of the budget
    float tip;
};

// Checks the tip rule first by itself and then through real deliveries, where the price comes from
// the ordered meals and the share from the customer's remaining time.
TEST_F(CustomerTest, TheTipIsThePriceTimesThePatienceLeftRoundedUp) {
    // 10.75 * 0.4 is 4.3, which is rounded up to 5. In the table below, full patience turns 10.75
    // into 11, and a negative share gives 0, not a deduction.
    EXPECT_EQ(Customer::TipFor(7.25f + 3.5f, 0.4f), 5.0f);
    const std::vector<TipCase> cases{{0.4f, 5.0f}, {1.0f, 11.0f}, {-0.5f, 0.0f}};
    for (const TipCase& c : cases) {
        // The tip is a running total shared by the whole shift, so each case compares against the
        // value before its own customer.
        const float before = LevelController::tip();
        Customer& customer = SeatCustomer(0);
        Orders(customer, {soup, salad});
        customer.willingToWaitTimeLeft = c.patienceLeft * customer.willingToWaitTimer;
        // The meals are handed over in the opposite order to the request, which must not matter.
        // The tip is booked by the last plate, within TryTakeItem, before another frame runs.
        ASSERT_TRUE(SeatOf(customer).TryTakeItem(Plate(salad)));
        ASSERT_TRUE(SeatOf(customer).TryTakeItem(Plate(soup)));
        EXPECT_EQ(LevelController::tip() - before, c.tip) << "patience " << c.patienceLeft;
        // The served customer is removed during this frame, which frees seat 0 for the next case.
        Step();
    }
}

TEST_F(CustomerTest, APlateBeforeTheOrderWasTakenCostsOneMistakeAndIsRefused) {
    Customer& customer = SeatCustomer(0);
    UntilItAsks(customer);
    // The plate carries exactly the meal the customer wants, so the refusal can only come from the
    // order not having been taken.
    DraggableFood& plate = Plate(customer.mealRequest.wantedMeals[0]);
    EXPECT_FALSE(SeatOf(customer).TryTakeItem(plate));
    EXPECT_EQ(LevelController::mistakes, 1);
    // The warning has to be the front bubble, ahead of the order bubble that is still waiting for
    // an answer.
    const auto warning = Front(customer);
    ASSERT_EQ(warning, Dialogue(customer).mistake());
    EXPECT_TRUE(Shown(warning));
    EXPECT_EQ(TextOf(warning), "Not ordered yet?");
    EXPECT_EQ(plate.object().parent(), nullptr) << "the plate stays with the player";
}

// Matching goes by the meal's name, not by object identity: a plate of salad is refused, while a
// different Meal object named "Soup" is accepted.
TEST_F(CustomerTest, AMealItDidNotOrderIsAMistakeAndAnEqualNamedOneIsNot) {
    Customer& customer = SeatCustomer(0);
    Step();
    Orders(customer, {soup, tea});
    EXPECT_FALSE(SeatOf(customer).TryTakeItem(Plate(salad)));
    EXPECT_EQ(LevelController::mistakes, 1);
    EXPECT_EQ(TextOf(Front(customer)), "Not mine?");

    // Another category's record of the same meal is the same meal to the guest.
    const auto sameSoup =
        std::make_shared<Meal>("Soup", 9.0f, 5.0f, nullptr, std::vector<std::string>{});
    DraggableFood& plate = Plate(sameSoup);
    // CanTake only asks. If it struck the soup off the list, the TryTakeItem after it would be
    // refused and counted as a second mistake.
    EXPECT_TRUE(SeatOf(customer).CanTake(plate));
    EXPECT_TRUE(SeatOf(customer).TryTakeItem(plate));
    EXPECT_EQ(LevelController::mistakes, 1);
    // The foreign soup must have removed the ordered soup, which leaves Tea as the open entry.
    ASSERT_EQ(customer.stillNeededMeals.size(), 1u);
    EXPECT_EQ(customer.stillNeededMeals[0]->name, "Tea");
}

// Covers both histories a plate can have when it reaches a customer: taken from another place,
// which must be released, or resting nowhere, where there is nothing to release.
TEST_F(CustomerTest, APlateLeavesThePlaceItRestedOnAndOneRestingNowhereIsTakenToo) {
    Customer& customer = SeatCustomer(0);
    Orders(customer, {soup, tea});
    engine::Object& pass = engine.CreateObject("Pass");
    auto* place = pass.AddComponent<FoodPoint>();
    DraggableFood& onPass = Plate(soup);
    // A place with no customer set accepts the plate without any order, which gives the plate a
    // former place to leave.
    ASSERT_TRUE(place->TryTakeItem(onPass));
    // The seat takes the plate directly from the pass. Unless the pass lets go of it, the place
    // would stay occupied by a plate that is gone.
    ASSERT_TRUE(SeatOf(customer).TryTakeItem(onPass));
    EXPECT_FALSE(place->currentlyHolding) << "the pass place is free again";

    // A plate that found no place on a full pass rests nowhere.
    DraggableFood& nowhere = Plate(tea);
    // Confirms the precondition: the lookup gives null for this plate, so the hand-over has to
    // cope with having no former place.
    ASSERT_EQ(FoodDropPoint::Of(nowhere.foodDropPoint), nullptr);
    EXPECT_TRUE(SeatOf(customer).TryTakeItem(nowhere));
}

TEST_F(CustomerTest, APlateDraggedOntoTheCustomerWhereItIsDrawnIsTaken) {
    Customer& customer = SeatCustomer(0);
    Orders(customer, {tea, soup});
    DraggableFood& plate = *GetAsDraggableFood(tea);
    plate.object().transform.SetPosition({-0.8f, 0.9f, 3.0f});
    Step();
    // Projects a world point to the screen and drops the depth, since finger events are given in
    // screen coordinates.
    const auto screen = [this](glm::vec3 world) {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        return glm::vec2(p.x, p.y);
    };
    // The finger goes down on the centre of the plate's collider, not on the object's origin,
    // which may lie outside the area that can be hit.
    const glm::vec2 from = screen(plate.object().transform.TransformPoint(plate.coll->center()));
    // The target is 0.75 above the customer's position, on its drawn body, so the drop is aimed at
    // the customer and not at the seat's own place.
    const glm::vec2 to =
        screen(customer.object().transform.position() + glm::vec3(0.0f, 0.75f, 0.0f));
    // Press, two moves and release each get a frame of their own, so the drag is handled as a
    // movement over time and not as a single jump.
    Down(0, from);
    Step();
    Move(0, (from + to) * 0.5f);
    Step();
    Move(0, to);
    Step();
    Up(0, to);
    Step();
    ASSERT_EQ(customer.stillNeededMeals.size(), 1u) << "the plate was not taken";
    EXPECT_EQ(customer.stillNeededMeals[0]->name, "Soup");
    EXPECT_EQ(plate.object().parent(), &SeatOf(customer).object());
    EXPECT_EQ(LevelController::mistakes, 0);
}

TEST_F(CustomerTest, ALevelWithoutMealsSendsTheCustomerAwayInsteadOfBlockingTheShift) {
    // The menu is emptied before the settings are initialised again, so the level ends up with
    // nothing to choose from when the customer starts.
    menu->menuItems.clear();
    LevelController::currentLevelSettings->ReIntialize();
    engine::Object* made = GameResources::GetCustomer();
    made->SetParent(&table->object());
    made->GetComponent<Customer>()->SetFoodPoint(table->foodPoints[0].Get());
    // The raw pointer is of no use once the customer has been destroyed in the coming frame. The
    // reference turns false instead and can be tested.
    const engine::Ref<engine::Object> customer = made->ref();
    Step();
    EXPECT_FALSE(customer) << "it left at its start";
    EXPECT_TRUE(logs.ContainsError("the level has no meal to order"));
    // Both the customer list and the seat must be given back. A leftover entry would keep the
    // shift waiting for somebody who is gone.
    EXPECT_TRUE(CustomerManager::currentCustomerList.empty());
    EXPECT_TRUE(table->isFree());
}

TEST_F(CustomerTest, HandPlacedCustomersFindTheirSeatAndServingThemWinsTheShift) {
    auto* spawner = engine.CreateObject("CustomerManager").AddComponent<CustomerManager>();
    // Manual spawning keeps the spawner from seating anybody itself. The total of 1 set next
    // therefore does not count as a customer still to come.
    spawner->manualCustomerSpawn = true;
    CustomerManager::SetTotalNumberOfCustomers(1);
    EXPECT_EQ(CustomerManager::numberOfCustomersLeft(), 0) << "nobody is still to come";

    engine::Object* made = GameResources::GetCustomer();
    made->SetParent(&table->object());
    FoodPoint& seat = *table->foodPoints[1];
    // No seat is assigned here. The customer is only put down slightly beside seat 1 and has to
    // find it by position in its first frame.
    made->transform.SetPosition(seat.object().transform.position() + glm::vec3(0.2f, 0, 0.1f));
    Step();
    Customer& customer = *made->GetComponent<Customer>();
    // Seat and customer must refer to each other: the customer needs its seat, and the seat needs
    // the customer whose order it checks plates against.
    EXPECT_EQ(customer.customerFoodPoint.Get(), &seat);
    EXPECT_EQ(seat.belongingCustomer.Get(), &customer);
    EXPECT_EQ(CustomerManager::numberOfCustomersLeftToServe(), 1);
    EXPECT_TRUE(LevelController::inGame);
    ASSERT_TRUE(TextToCustomersServed::instance) << "the HUD counts the served";
    EXPECT_EQ(TextToCustomersServed::currentNumberOfCustomers(), 0)
        << "a customer who joined after the HUD is not served yet";

    Orders(customer, {tea});
    ASSERT_TRUE(seat.TryTakeItem(Plate(tea)));
    // The first frame removes the served customer at its end, and the second sees nobody left and
    // closes the shift.
    Step(2);
    EXPECT_EQ(CustomerManager::customersServed(), 1);
    EXPECT_EQ(TextToCustomersServed::currentNumberOfCustomers(), 1);
    EXPECT_FALSE(LevelController::inGame);
    EXPECT_TRUE(EndGameInfo::won);
}

TEST_F(CustomerTest, AHandPlacedCustomersBubblesHangAboveTheSeatItFound) {
    engine::Object* made = GameResources::GetCustomer();
    made->SetParent(&table->object());
    const FoodPoint& seat = *table->foodPoints[1];
    made->transform.SetPosition(seat.object().transform.position() + glm::vec3(-0.1f, 0, 0.1f));
    Step();
    const Customer& customer = *made->GetComponent<Customer>();
    ASSERT_EQ(customer.customerFoodPoint.Get(), &seat);
    // The bubble anchor must move under the table's location for the found seat, even though that
    // seat was not known when the customer was created.
    EXPECT_EQ(customer.customerQuestionHandler->questionPoint->parent(),
              table->GetBubbleLocationFor(seat.sittingPos()));
    // Pins the location by name as well, since the comparison above would also hold if the table
    // returned the same wrong location to both sides.
    EXPECT_EQ(table->GetBubbleLocationFor(seat.sittingPos())->name, "BubbleLocation1");
}

struct LastFrameCase {
    const char* name;
    float clockSteps;  // frames of clock left when the last plate is handed over
    bool won;
};

// The served customer leaves the count at the end of the frame of the hand-over, so the next
// frame is the first to see nobody left; the clock is tested first in it.
TEST_F(CustomerTest, TheClockEndingInTheFrameTheLastCustomerLeavesLosesTheLevel) {
    // With 1.5 frames left, the hand-over frame leaves 0.5 and the next one runs the clock out
    // before the empty room is noticed, so the level is lost. With 2.5 frames left, half a frame
    // remains at that point and the level is won.
    const LastFrameCase cases[] = {{"the clock ends in that frame", 1.5f, false},
                                   {"the clock ends a frame later", 2.5f, true}};
    auto* spawner = engine.CreateObject("CustomerManager").AddComponent<CustomerManager>();
    spawner->manualCustomerSpawn = true;
    engine.Destroy(&LevelController::instance->object());  // each case starts its own shift
    Step();
    for (const LastFrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        Customer& customer = SeatCustomer(0);  // seated before the shift's first frame
        // The new controller takes its level from this static, so it has to be set before the
        // component is added.
        LevelController::toLoadLevelSettings = LevelController::currentLevelSettings;
        engine.CreateObject("LevelController").AddComponent<LevelController>();
        Step();
        ASSERT_TRUE(LevelController::inGame);
        Orders(customer, {tea});
        // Sets the clock right before the hand-over, so that no frame runs in between and shifts
        // the count.
        LevelController::UpdateTimer(c.clockSteps * dt);
        ASSERT_TRUE(SeatOf(customer).TryTakeItem(Plate(tea)));
        // Three frames reach past the deciding second frame in both cases, so the shift has ended
        // either way.
        Step(3);
        EXPECT_FALSE(LevelController::inGame);
        EXPECT_EQ(EndGameInfo::won, c.won);
        // The controller is removed and a frame is run, so that the next case does not meet the
        // old instance.
        engine.Destroy(&LevelController::instance->object());
        Step();
    }
}

}  // namespace
