// The built-in player's actions through the engine's real input: the pass to the tray, the
// tray to the right (or, making mistakes, the wrong) customer at a table's close-up, and the
// order book on the tablet. Stand-in customers answer as customers do.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/catalogue/Catagory.h"
#include "game/catalogue/LevelSettings.h"
#include "game/shift/LevelController.h"
#include "game/shift/autoplay/AutoPlayer.h"
#include "game/shift/kitchen/KitchenScene.h"
#include "game/shift/tablet/OrderAppManager.h"
#include "game/shift/tablet/OrdersComputer.h"

namespace {

using kitchentest::KitchenScene;

// Takes the plates of the one meal it wants, which then leave the tray; records every plate it
// is offered. A refused plate goes back where it came from.
class StandInCustomer : public engine::Component, public FoodDropPoint {
public:
    std::string wants;
    std::vector<std::string> offered;

    bool CanTake(DraggableFood& food) override { return food.meal->name == wants; }
    bool TryTakeItem(DraggableFood& food) override {
        offered.push_back(food.meal->name);
        if (!CanTake(food)) {
            return false;
        }
        food.LeaveDropPoint();
        engine::Engine::Current().Destroy(&food.object());
        return true;
    }
    bool IsAutoCollectPoint() override { return false; }
    void ReleaseItem() override {}
};

class AutoPlayerTest : public KitchenScene {
protected:
    AutoPlayerTest() {
        auto drinks = std::make_shared<Catagory>(
            "Drinks", nullptr,
            std::vector<std::shared_ptr<Meal>>{MealNamed("Tea"), MealNamed("Juice")});
        auto soups = std::make_shared<Catagory>(
            "Soups", nullptr, std::vector<std::shared_ptr<Meal>>{MealNamed("Borscht")});
        LevelController::toLoadLevelSettings = std::make_shared<LevelSettings>(
            GameMode::learnMenu, "Drinks", 1, std::vector<std::shared_ptr<Catagory>>{drinks, soups},
            120.0f, 3);
        // The controller brings the real HUD, with its zoom-out and tablet controls.
        engine.CreateObject("LevelController").AddComponent<LevelController>();
        tablet = &FromTemplate("Prefabs/Kitchen/Tablet");
        tablet->transform.SetPosition({-1.5f, 1.0f, 5.0f});
        FromTemplate("Prefabs/Kitchen/KitchenDisplay").transform.SetPosition({0, 30, 0});
        pass = &Pass(2);
        // A table up the room with two seated customers, whose seats its close-up shows above the
        // pass and the tray.
        ZoomSpot& spot = Spot("Table", {1.5f, 1.0f, 8.0f}, {0, 0, 0}, {0, 0, 1});
        spot.trayPoint = true;
        table = &spot;
        for (const auto& [name, at] : {std::pair{"Tea", glm::vec3{-2.1f, -0.5f, -4.0f}},
                                       std::pair{"Juice", glm::vec3{-1.3f, -0.5f, -4.0f}}}) {
            FoodPoint& seat = Place(spot.object(), std::string("Seat") + name, at);
            seat.isCustomerFoodPoint = true;
            auto* customer = engine.CreateObject(name).AddComponent<StandInCustomer>();
            customer->wants = name;
            seat.belongingCustomer = engine::Ref<engine::Component>(customer);
            customers.push_back(customer);
        }
        Step(2);
        // The dialogue's own tray, which the controller asked for, where the close-up shows it.
        tray = FoodTray::instance.Get();
        EXPECT_NE(tray, nullptr);
        tray->object().transform.SetPosition({1.0f, -1.0f, 4.0f});
    }

    AutoPlayer& Player(AutoPlayMode mode) {
        auto* player = engine.CreateObject("AutoPlayer").AddComponent<AutoPlayer>();
        player->mode = mode;
        return *player;
    }

    void PlaySeconds(float seconds) { Step(static_cast<int>(seconds / dt)); }

    engine::Object* tablet = nullptr;
    FoodTable* pass = nullptr;
    FoodTray* tray = nullptr;
    ZoomSpot* table = nullptr;
    std::vector<StandInCustomer*> customers;
};

TEST_F(AutoPlayerTest, PressesAPlateOnThePassOntoTheTray) {
    DraggableFood& plate = Plate("Tea");
    FoodTable::AddFood(plate);
    Step();
    ASSERT_EQ(pass->foodPoints[0]->currentlyHolding.Get(), &plate);
    // Nobody wants Borscht here, so the plate stays on the tray once it is there.
    plate.meal = MealNamed("Borscht");
    Player(AutoPlayMode::win);
    PlaySeconds(2);
    EXPECT_EQ(tray->foodPoints[0]->currentlyHolding.Get(), &plate);
    EXPECT_FALSE(pass->foodPoints[0]->currentlyHolding);
    EXPECT_EQ(LevelController::mistakes, 0);
}

TEST_F(AutoPlayerTest, CarriesATrayPlateToTheTableAndDragsItOntoACustomer) {
    const struct {
        AutoPlayMode mode;
        const char* servedBy;  // the customer who is handed the Tea
    } cases[] = {{AutoPlayMode::win, "Tea"}, {AutoPlayMode::mistakes, "Juice"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.servedBy);
        for (StandInCustomer* customer : customers) {
            customer->offered.clear();
        }
        DraggableFood& plate = Plate("Tea");
        ASSERT_TRUE(FoodTray::TryTakeFood(plate));
        const engine::Ref<DraggableFood> carried(&plate);
        int zooms = 0;
        table->onZoomed.AddListener([&] { ++zooms; });
        AutoPlayer& player = Player(c.mode);
        PlaySeconds(4);
        EXPECT_EQ(zooms, 1);
        for (StandInCustomer* customer : customers) {
            SCOPED_TRACE(customer->wants);
            if (customer->wants != c.servedBy) {
                EXPECT_TRUE(customer->offered.empty());
            } else if (c.mode == AutoPlayMode::win) {
                EXPECT_EQ(customer->offered, std::vector<std::string>{"Tea"});
            } else {
                // Refused, the plate comes back and is handed over again.
                EXPECT_GE(customer->offered.size(), 2u);
            }
        }
        EXPECT_EQ(static_cast<bool>(carried), c.mode == AutoPlayMode::mistakes);
        // With nothing left to do it goes back to the overview.
        EXPECT_EQ(CameraTableZoom::currentZoomSpot.Get(),
                  c.mode == AutoPlayMode::win ? nullptr : table);
        engine.Destroy(&player.object());
        if (carried) {
            engine.Destroy(&carried->object());
        }
        table->onZoomed.RemoveAllListeners();
        Settle();
    }
}

TEST_F(AutoPlayerTest, OrdersTheBooksMealsOnTheTablet) {
    OrdersComputer::AddFoodItemOrder("Juice");
    OrdersComputer::AddFoodItemOrder("Borscht");
    std::vector<std::string> ordered;
    OrdersComputer::AddOnOrder(*tray, [&](const Meal& meal) { ordered.push_back(meal.name); });
    Player(AutoPlayMode::win);
    PlaySeconds(10);
    // From two categories: the second is reached through the tablet's back control.
    EXPECT_EQ(ordered, (std::vector<std::string>{"Juice", "Borscht"}));
    EXPECT_TRUE(OrdersComputer::foodItemsOrdered->empty());
    EXPECT_EQ(LevelController::mistakes, 0);
}

TEST_F(AutoPlayerTest, IdleTouchesNothing) {
    DraggableFood& plate = Plate("Tea");
    FoodTable::AddFood(plate);
    OrdersComputer::AddFoodItemOrder("Juice");
    Player(AutoPlayMode::idle);
    PlaySeconds(6);
    EXPECT_EQ(pass->foodPoints[0]->currentlyHolding.Get(), &plate);
    EXPECT_EQ(OrdersComputer::foodItemsOrdered->size(), 1u);
    EXPECT_FALSE(CameraTableZoom::currentZoomSpot);
}

}  // namespace
