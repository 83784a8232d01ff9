// The ordering tablet from its shipped template: the order book, the kitchen hand-over, the
// menu's cells, the pages and the back control, and presses on its screen.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalogue/Catagory.h"
#include "game/catalogue/LevelSettings.h"
#include "game/common/OrderList.h"
#include "game/common/OrderListCell.h"
#include "game/input/UIGraphicRaycastCatcher.h"
#include "game/localisation/LocalizationManager.h"
#include "game/shift/LevelController.h"
#include "game/shift/kitchen/KitchenScene.h"
#include "game/shift/kitchen/KitchenTVCell.h"
#include "game/shift/popups/PopupCreator.h"
#include "game/shift/tablet/MenuCells.h"
#include "game/shift/tablet/OrderAppManager.h"
#include "game/shift/tablet/OrdersComputer.h"

namespace {

using kitchentest::KitchenScene;

// Lets each test choose the price and cooking time, so the expected price texts and kitchen times
// can be read straight from the numbers passed in.
std::shared_ptr<Meal> Priced(const std::string& name, float price, float cookingTime) {
    return std::make_shared<Meal>(name, price, cookingTime, nullptr, std::vector<std::string>{});
}

class TabletTest : public KitchenScene {
protected:
    // The order matters here: the level's settings are in place before the tablet is created,
    // since its first page lists that level's categories, and the HUD's catcher exists before the
    // tablet brings its own canvas.
    TabletTest() {
        tea = Priced("Tea", 12.5f, 2.0f);
        drinks = std::make_shared<Catagory>(
            "Drinks", nullptr, std::vector<std::shared_ptr<Meal>>{tea, Priced("Juice", 8, 12)});
        soups = std::make_shared<Catagory>(
            "Soups", nullptr, std::vector<std::shared_ptr<Meal>>{Priced("Borscht", 7.5f, 6)});
        LevelController::currentLevelSettings = std::make_shared<LevelSettings>(
            GameMode::learnMenu, "Drinks", 1, std::vector<std::shared_ptr<Catagory>>{drinks, soups},
            120.0f, 3);

        engine::Object& hud = UiPanel({{0, 0, 100, 100}});
        catcher = hud.AddComponent<UIGraphicRaycastCatcher>();
        computer = FromTemplate("Prefabs/Kitchen/Tablet").GetComponent<OrdersComputer>();
        computer->object().transform.SetPosition({0.0f, 0.0f, 2.0f});
        FromTemplate("Prefabs/Kitchen/KitchenDisplay");
        Pass(2);
        app = OrderAppManager::instance.Get();
        Step();
    }

    // A live shift controller on the fixture's level, with its HUD.
    void StartShift() {
        // The controller is handed the settings the fixture already uses, before it is added, so
        // the shift runs on the same Drinks and Soups that the tablet shows.
        LevelController::toLoadLevelSettings = LevelController::currentLevelSettings;
        engine.CreateObject("LevelController").AddComponent<LevelController>();
        Step();
    }

    // Names come back in the order of the cells, so comparing them with a list checks the sequence
    // as well as the content.
    std::vector<std::string> CellNames(const OrderList& list) {
        std::vector<std::string> names;
        for (const auto& cell : list.cells) {
            names.push_back(cell->cellName->text);
        }
        return names;
    }

    std::shared_ptr<Meal> tea;
    std::shared_ptr<Catagory> drinks;
    std::shared_ptr<Catagory> soups;
    UIGraphicRaycastCatcher* catcher = nullptr;
    OrdersComputer* computer = nullptr;
    OrderAppManager* app = nullptr;
};

// The tablet and the computer must point at each other, as orders and pages pass between them. A
// category has no price, so its text is empty and the price's holder is switched off too.
TEST_F(TabletTest, TheFirstPageListsTheLevelsCategoriesWithoutPrices) {
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->ordersComputer.Get(), computer);
    EXPECT_EQ(computer->appManager.Get(), app);
    EXPECT_TRUE(app->zoomSpot);
    EXPECT_EQ(app->currentPage, app->mainMenu);
    EXPECT_EQ(CellNames(*app->catagoryList), (std::vector<std::string>{"Drinks", "Soups"}));
    const OrderListCell& cell = *app->catagoryList->cells[0];
    EXPECT_EQ(cell.price->text, "");
    EXPECT_FALSE(cell.priceHolder->object().activeSelf());
    // A canvas made at run time leaves the HUD's catcher in charge.
    EXPECT_EQ(UIGraphicRaycastCatcher::instance.Get(), catcher);
}

TEST_F(TabletTest, ACategoryOpensItsMealsWithPrices) {
    app->catagoryList->cells[0]->CellClicked();
    EXPECT_EQ(app->currentPage, app->orderScreen);
    EXPECT_EQ(app->catagoryTitle->text, "Drinks");
    const OrderList& meals = *app->orderList;
    // The meals' list has to sit directly inside the order screen, or it would not move and show
    // with that page.
    EXPECT_EQ(&meals.object().parent()->GetComponent<engine::RectTransform>()->object(),
              &app->orderScreen->object());
    EXPECT_EQ(CellNames(meals), (std::vector<std::string>{"Tea", "Juice"}));
    // The sign is asked of the localisation instead of being written out, so the test holds
    // whatever currency is in use.
    const std::string sign = LocalizationManager::currencySign();
    EXPECT_EQ(meals.cells[0]->price->text, "12.5" + sign);
    EXPECT_EQ(meals.cells[1]->price->text, "8" + sign);
    EXPECT_TRUE(meals.cells[0]->priceHolder->object().activeSelf());
}

// Decimals appear only as far as they are needed: 12.25 keeps both, 12.5 keeps one and 8 has
// neither a point nor zeros. A price of zero is still written as "0".
TEST(TabletPrices, AreWrittenInTheirShortestFormWithTheSign) {
    const std::string sign = LocalizationManager::currencySign();
    for (const auto& [price, text] : std::vector<std::pair<float, std::string>>{
             {12.5f, "12.5"}, {8.0f, "8"}, {7.5f, "7.5"}, {0.0f, "0"}, {12.25f, "12.25"}}) {
        EXPECT_EQ(PriceText(price), text + sign);
    }
}

// Each order uses up one booking of the same name. Two bookings cover the first two Teas and leave
// the book empty, so the third finds nothing to match.
TEST_F(TabletTest, TwoTeasRequestedAreCookedAndAThirdIsAMistake) {
    OrdersComputer::AddFoodItemOrder("Tea");
    OrdersComputer::AddFoodItemOrder("Tea");
    OrdersComputer::OrderMeal(tea);
    OrdersComputer::OrderMeal(tea);
    EXPECT_EQ(KitchenTV::numberOfOrders, 2);
    EXPECT_TRUE(OrdersComputer::foodItemsOrdered->empty());

    // A shift is running: the third Tea costs a mistake and warns from the tablet.
    StartShift();
    OrdersComputer::OrderMeal(tea);
    EXPECT_EQ(KitchenTV::numberOfOrders, 2);
    EXPECT_EQ(LevelController::mistakes, 1);
    const auto* popup = camera->object().GetComponentInChildren<engine::TextMesh>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->text, LocalizationManager::GetLocalizedString("noOneOrderedThis"));
    EXPECT_EQ(popup->colour, PopupCreator::warningColour);
    const glm::vec3 towardsTablet =
        glm::normalize(app->object().transform.position() - cameraTransform().position());
    // Both directions have length one, so their dot product is the cosine of the angle between
    // them. Above 0.999 means the warning is seen within about 2.6 degrees of the tablet.
    EXPECT_GT(glm::dot(glm::normalize(popup->object().transform.position() -
                                      cameraTransform().position()),
                       towardsTablet),
              0.999f);

    // Cooked, both land on the pass.
    Step(static_cast<int>(5.2f / dt));
    // A Tea's own two seconds are raised to five, and 5.2 seconds have run. That is enough for
    // both only because orders cook side by side; one after the other would take ten.
    EXPECT_EQ(KitchenTV::numberOfOrders, 0);
    for (const auto& place : FoodTable::instance->foodPoints) {
        ASSERT_TRUE(place->currentlyHolding);
        EXPECT_EQ(place->currentlyHolding->meal, tea);
    }
}

// The time sent to the kitchen is the larger of the meal's own and five seconds: 2 becomes 5,
// while 12 and 5 stay as they are.
TEST_F(TabletTest, AnOrderCooksAtLeastFiveSeconds) {
    for (const auto& [cooking, sent] :
         std::vector<std::pair<float, float>>{{2, 5}, {12, 12}, {5, 5}}) {
        // The cooking time is part of the name, which gives each dish a row that can be told apart
        // from those of earlier turns, still on the display.
        auto meal = Priced("Dish" + std::to_string(cooking), 1, cooking);
        OrdersComputer::AddFoodItemOrder(meal->name);
        OrdersComputer::OrderMeal(meal);
        // Stays at -1 if no row carries the dish's name, so an order that never reached the
        // display fails the comparison.
        float found = -1;
        // The rows form a chain from topCell through childCell. The whole chain is searched, so
        // the test does not depend on where a new order is placed in it.
        for (const KitchenTVCell* row = KitchenTV::instance->topCell.Get(); row != nullptr;
             row = row->childCell.Get()) {
            if (row->itemName->text == meal->name + ":") {
                found = row->startTime;
            }
        }
        EXPECT_EQ(found, sent) << cooking;
    }
}

// The images serve only as owners for the listeners. Once the first is destroyed and a frame has
// passed, its listener must be gone: the count is 1 after the second is added, and a later order
// is heard by the second alone.
TEST_F(TabletTest, OrderListenersLastAsLongAsTheirOwners) {
    auto* first = engine.CreateObject("First").AddComponent<engine::Image>();
    int heardByFirst = 0;
    OrdersComputer::AddOnOrder(*first, [&](const Meal&) { ++heardByFirst; });
    engine.Destroy(&first->object());
    Step();
    auto* second = engine.CreateObject("Second").AddComponent<engine::Image>();
    std::string heard;
    OrdersComputer::AddOnOrder(*second, [&](const Meal& meal) { heard = meal.name; });
    EXPECT_EQ(OrdersComputer::onOrderAdd->ListenerCount(), 1u);
    OrdersComputer::AddFoodItemOrder("Tea");
    OrdersComputer::OrderMeal(tea);
    EXPECT_EQ(heard, "Tea");
    EXPECT_EQ(heardByFirst, 0);
}

// The first press only changes the page and keeps the close-up. The second, made on the categories
// page, has no page to return to and so gives the view back to the sliding overview.
TEST_F(TabletTest, TheBackControlReturnsToTheCategoriesThenLeavesTheTablet) {
    OrderAppManager::ZoomToAppManager();
    EXPECT_EQ(CameraTableZoom::currentZoomSpot.Get(), app->zoomSpot.Get());
    app->SetCatagory(soups);
    app->BackButtonPressesd();
    EXPECT_EQ(app->currentPage, app->mainMenu);
    EXPECT_EQ(CameraTableZoom::currentZoomSpot.Get(), app->zoomSpot.Get());
    app->BackButtonPressesd();
    EXPECT_FALSE(CameraTableZoom::currentZoomSpot);
    EXPECT_EQ(manager->currentController(), sliding);
}

// The pages sit side by side in one holder, so showing the meals means moving the holder by minus
// the meals page's own x.
TEST_F(TabletTest, TheSpaceBarSwitchesPagesThatSlideInGameTime) {
    engine::Transform& pages = app->pagesHolder->object().transform;
    const float meals = app->orderScreen->object().transform.localPosition().x;
    Key(engine::Key::Space);
    Step();
    EXPECT_EQ(app->currentPage, app->orderScreen);
    const float moved = pages.localPosition().x;
    // One frame covers the fraction dt of the whole way, which fits a steady slide lasting one
    // second. With the page at x = 400 and a frame of 0.02 s, the holder would be at -8.
    EXPECT_NEAR(moved, -dt * meals, 1e-3f);

    // With game time stopped, ten frames must leave the holder exactly where it was. The scale is
    // then put back to 1 so that the slide can finish, with two seconds allowed for it.
    engine::Time::SetTimeScale(0);
    Step(10);
    EXPECT_EQ(pages.localPosition().x, moved);
    engine::Time::SetTimeScale(1);
    Step(static_cast<int>(2.0f / dt));
    EXPECT_FLOAT_EQ(pages.localPosition().x, -meals);

    Key(engine::Key::Space);
    Step();
    EXPECT_EQ(app->currentPage, app->mainMenu);
}

TEST_F(TabletTest, ATapOnACellStaysOnTheTablet) {
    // A table's spot right behind the tablet, which a press falling through would reach.
    Spot("TableBehind", {0.0f, 0.0f, 3.0f}, {0, 1, -2}, {0, 0, 1});
    OrderAppManager::ZoomToAppManager();
    // The camera's move and the cell's pop must both be over before the corners are read, or the
    // size would be wrong and the tap would miss.
    Settle();
    const OrderListCell& cell = *app->catagoryList->cells[1];
    // Corners 0 and 2 lie opposite each other, so their distance is the diagonal and their
    // midpoint the centre. A cell of 296 by 236 has a diagonal of about 378.6, which at a scale of
    // 0.0008 is about 0.303 in the world.
    const auto corners = cell.rectTransform->GetWorldCorners();
    // Drawn at its full size once its pop has played.
    EXPECT_NEAR(glm::distance(corners[0], corners[2]), glm::length(glm::vec2(296, 236)) * 0.0008f,
                1e-4f);
    const glm::vec2 at = ScreenOf((corners[0] + corners[2]) * 0.5f);
    Tap(at);
    EXPECT_EQ(app->currentPage, app->orderScreen);
    EXPECT_EQ(app->catagoryTitle->text, "Soups");
    // Had the press gone through the tablet, the spot behind it would have become the current one.
    EXPECT_EQ(CameraTableZoom::currentZoomSpot.Get(), app->zoomSpot.Get());
    EXPECT_EQ(manager->currentController(), zoom);
}

// The shift is started first because the button belongs to the HUD that comes with it.
TEST_F(TabletTest, TheHudsTabletButtonBringsTheTabletsCloseUp) {
    StartShift();
    engine::Object* button = engine.FindObject("TabletButton");
    ASSERT_NE(button, nullptr);
    // The HUD is an overlay: its world corners are screen pixels.
    const auto corners = engine::RectTransform::Of(*button).GetWorldCorners();
    Tap(glm::vec2((corners[0] + corners[2]) * 0.5f));
    Settle();
    EXPECT_EQ(CameraTableZoom::currentZoomSpot.Get(), app->zoomSpot.Get());
    EXPECT_EQ(manager->currentController(), zoom);
}

}  // namespace
