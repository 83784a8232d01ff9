// Orders that carry nothing and a tablet set up without its close-up: nothing is cooked from
// no meal, an order of no time cooks at once, and the view stays where it is.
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
    OrderGuardsTest() {
        FromTemplate("Prefabs/Kitchen/KitchenDisplay");
        Pass(1);
        Step();
    }

    engine::LogCapture log;
};

TEST_F(OrderGuardsTest, NoMealIsNeitherOrderedNorPlated) {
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

TEST_F(OrderGuardsTest, AnOrderOfNoTimeCooksInTheNextFrameWithAnEmptyRing) {
    bool cooked = false;
    KitchenTV::NewOrder("Tea", 0.0f, [&] { cooked = true; });
    KitchenTVCell& row = *KitchenTV::instance->topCell;
    Step();
    EXPECT_TRUE(cooked);
    EXPECT_EQ(KitchenTV::numberOfOrders, 0);
    EXPECT_FALSE(KitchenTV::instance->topCell);
    EXPECT_EQ(row.timerCircle->fillAmount, 0.0f) << "not NaN";
}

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
