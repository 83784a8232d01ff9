// Orders with a piece missing: no meal, no time, no ordering computer, no kitchen display, and
// a tablet without its close-up.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/util/Log.h"
#include "game/shift/LevelController.h"
#include "game/shift/kitchen/KitchenScene.h"
#include "game/shift/kitchen/KitchenTVCell.h"
#include "game/shift/tablet/OrderAppManager.h"
#include "game/shift/tablet/OrdersComputer.h"

namespace {

using kitchentest::KitchenScene;

class OrderGuardsTest : public KitchenScene {
protected:
    OrderGuardsTest() { Pass(1); }

    // Called by the tests that need a display instead of by the constructor, because others check
    // what happens when there is none.
    void Display() {
        FromTemplate("Prefabs/Kitchen/KitchenDisplay");
        Step();
    }

    std::shared_ptr<Meal> tea = MealNamed("Tea");

    engine::LogCapture log;
};

// A Tea is booked first, so the book has something that an order of no meal could wrongly take.
// The entry must survive, and neither the kitchen's count nor the mistakes may move.
TEST_F(OrderGuardsTest, NoMealIsNeitherOrderedNorPlated) {
    Display();
    engine.CreateObject("Computer").AddComponent<OrdersComputer>();
    OrdersComputer::AddFoodItemOrder("Tea");
    OrdersComputer::OrderMeal(nullptr);
    EXPECT_TRUE(log.ContainsError("asked to order no meal"));
    EXPECT_EQ(*OrdersComputer::foodItemsOrdered, std::vector<std::string>{"Tea"});
    EXPECT_EQ(KitchenTV::numberOfOrders, 0);
    EXPECT_EQ(LevelController::mistakes, 0) << "no meal is not a wrong meal";

    EXPECT_EQ(GetAsDraggableFood(nullptr), nullptr);
    EXPECT_TRUE(log.ContainsError("given no meal"));
}

// With a cooking time of zero, a ring filled by time left over total time would come to 0 / 0,
// hence the check for a plain 0.
TEST_F(OrderGuardsTest, AnOrderOfNoTimeCooksInTheNextFrameWithAnEmptyRing) {
    Display();
    bool cooked = false;
    KitchenTV::NewOrder("Tea", 0.0f, [&] { cooked = true; });
    // The row is taken before the frame runs, because topCell is empty once the order has cooked.
    KitchenTVCell& row = *KitchenTV::instance->topCell;
    Step();
    EXPECT_TRUE(cooked);
    EXPECT_EQ(KitchenTV::numberOfOrders, 0);
    EXPECT_FALSE(KitchenTV::instance->topCell);
    EXPECT_EQ(row.timerCircle->fillAmount, 0.0f) << "not NaN";
}

// Without a computer the order book holds no list at all, which differs from an empty one. Booking
// must not create it, and ordering a Tea that could not be booked must not count as a mistake.
TEST_F(OrderGuardsTest, WithoutAComputerNothingIsBookedNorOrdered) {
    Display();
    OrdersComputer::AddFoodItemOrder("Tea");
    EXPECT_FALSE(OrdersComputer::foodItemsOrdered.has_value());
    OrdersComputer::CleanOrders();
    OrdersComputer::OrderMeal(tea);
    EXPECT_EQ(KitchenTV::numberOfOrders, 0);
    EXPECT_EQ(LevelController::mistakes, 0);
}

// Six seconds of frames outlast the five-second minimum for cooking, so a plate would have reached
// the pass by then if anything had been cooking.
TEST_F(OrderGuardsTest, WithoutAKitchenDisplayTheOrderLeavesTheBookButNothingCooks) {
    engine.CreateObject("Computer").AddComponent<OrdersComputer>();
    OrdersComputer::AddFoodItemOrder("Tea");
    OrdersComputer::OrderMeal(tea);
    EXPECT_TRUE(OrdersComputer::foodItemsOrdered->empty());
    EXPECT_EQ(LevelController::mistakes, 0);
    Step(static_cast<int>(6.0f / dt));
    EXPECT_FALSE(FoodTable::instance->foodPoints[0]->currentlyHolding) << "no plate was made";
}

// Both directions are tried, zooming to the tablet and backing out of it, and the sliding overview
// must keep control after each.
TEST_F(OrderGuardsTest, ATabletWithoutACloseUpLeavesTheViewAsItIs) {
    auto* app = engine.CreateObject("App").AddComponent<OrderAppManager>();
    ASSERT_EQ(OrderAppManager::instance.Get(), app);
    EXPECT_FALSE(app->zoomSpot);
    OrderAppManager::ZoomToAppManager();
    EXPECT_FALSE(CameraTableZoom::currentZoomSpot);
    EXPECT_EQ(manager->currentController(), sliding);
    app->BackButtonPressesd();  // on its first page: leaves a close-up that is not there
    EXPECT_EQ(manager->currentController(), sliding);
}

}  // namespace
