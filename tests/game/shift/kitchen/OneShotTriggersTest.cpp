// The tutorial's one-shot triggers.
#include <gtest/gtest.h>

#include "game/shift/kitchen/KitchenScene.h"
#include "game/shift/kitchen/OneShotTriggers.h"
#include "game/shift/tablet/OrdersComputer.h"

namespace {

using kitchentest::KitchenScene;

class OneShotTriggersTest : public KitchenScene {};

// The idle frames before the first order show that the trigger does not fire by itself, and the
// second order shows that it does not fire again.
TEST_F(OneShotTriggersTest, FoodRequestedFiresOnceAfterTheFirstOrderReachesTheKitchen) {
    FromTemplate("Prefabs/Kitchen/KitchenDisplay");
    auto* trigger = engine.CreateObject("Trigger").AddComponent<EventOnFoodRequested>();
    int fired = 0;
    trigger->onRequested.AddListener([&] { ++fired; });
    Step(3);
    EXPECT_EQ(fired, 0);
    KitchenTV::NewOrder("Soup", 5.0f, nullptr);
    Step();
    EXPECT_EQ(fired, 1);
    KitchenTV::NewOrder("Tea", 5.0f, nullptr);
    Step(3);
    EXPECT_EQ(fired, 1);
}

// The trigger watches the book of customers' orders, not the kitchen: adding a name to the book is
// enough, and no meal is cooked here. The extra frames catch a repeat while the book stays filled.
TEST_F(OneShotTriggersTest, FoodOrderedFiresOnceTheBookHoldsAMeal) {
    engine.CreateObject("Computer").AddComponent<OrdersComputer>();
    auto* trigger = engine.CreateObject("Trigger").AddComponent<EventOnFoodOrdered>();
    int fired = 0;
    trigger->onOrdered.AddListener([&] { ++fired; });
    Step(2);
    EXPECT_EQ(fired, 0);
    OrdersComputer::AddFoodItemOrder("Tea");
    Step(3);
    EXPECT_EQ(fired, 1);
}

TEST_F(OneShotTriggersTest, BackClickedRunsWhileTheBookIsEmptyAndOnceMoreAfter) {
    engine.CreateObject("Computer").AddComponent<OrdersComputer>();
    auto* trigger = engine.CreateObject("Trigger").AddComponent<EventOnBackClicked>();
    int fired = 0;
    trigger->onBackClicked.AddListener([&] { ++fired; });
    Step();
    // Each takeover of the camera counts as a click. Two in a row with an empty book both run the
    // event, so it is not yet used up.
    sliding->TakeOverControl();
    sliding->TakeOverControl();
    EXPECT_EQ(fired, 2);
    OrdersComputer::AddFoodItemOrder("Tea");
    // The book now holds a meal: this click still runs the event, bringing the count to 3, and the
    // next one leaves it there.
    sliding->TakeOverControl();
    EXPECT_EQ(fired, 3);
    sliding->TakeOverControl();
    EXPECT_EQ(fired, 3);

    // A disabled trigger does nothing, even while still subscribed.
    auto* other = engine.CreateObject("Other").AddComponent<EventOnBackClicked>();
    int otherFired = 0;
    other->onBackClicked.AddListener([&] { ++otherFired; });
    // Gives the new component a frame to subscribe before it is switched off; otherwise the zero
    // below would prove little.
    Step();
    other->SetEnabled(false);
    sliding->TakeOverControl();
    EXPECT_EQ(otherFired, 0);
}

}  // namespace
