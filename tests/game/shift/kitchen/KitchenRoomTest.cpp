// The ordering path through the restaurant as a player walks it, finger taps only: slide to the
// tablet's counter and tap it, tap a category and a meal, watch the kitchen display count the
// order down, slide to the pass, tap it for its close-up and press the plate onto the tray.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/Content.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputService.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraTableZoom.h"
#include "game/camera/PlayerSliding.h"
#include "game/camera/ZoomSpot.h"
#include "game/catalogue/Catagory.h"
#include "game/catalogue/LevelSettings.h"
#include "game/common/OrderList.h"
#include "game/common/OrderListCell.h"
#include "game/shift/LevelController.h"
#include "game/shift/ShiftCounts.h"
#include "game/shift/dialogue/QuestionManager.h"
#include "game/shift/kitchen/DraggableFood.h"
#include "game/shift/kitchen/FoodPoint.h"
#include "game/shift/kitchen/FoodTable.h"
#include "game/shift/kitchen/FoodTray.h"
#include "game/shift/kitchen/KitchenTV.h"
#include "game/shift/kitchen/KitchenTVCell.h"
#include "game/shift/tablet/OrderAppManager.h"
#include "game/shift/tablet/OrdersComputer.h"

namespace {

using engine::Object;

// The fourth argument is left null and the fifth empty, since these tests rely only on a dish's
// name and cooking time.
std::shared_ptr<Meal> Dish(const std::string& name, float cookingTime) {
    return std::make_shared<Meal>(name, 9.0f, cookingTime, nullptr, std::vector<std::string>{});
}

// Drives the shipped GameScene with queued finger events, as real input would. The helpers turn
// world or UI positions into screen points, send a gesture frame by frame and then step time until
// the game has reacted.
class KitchenRoomTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        renderer();
        content::RegisterContent(engine);
        auto soups = std::make_shared<Catagory>(
            "Soups", nullptr, std::vector<std::shared_ptr<Meal>>{Dish("Borscht", 6.0f)});
        auto drinks = std::make_shared<Catagory>(
            "Drinks", nullptr, std::vector<std::shared_ptr<Meal>>{Dish("Tea", 2.0f)});
        // The settings are static and have to be in place before LoadScene, so that the tablet
        // fills its lists from these two categories instead of whatever an earlier test left
        // there.
        LevelController::toLoadLevelSettings = std::make_shared<LevelSettings>(
            GameMode::learnMenu, "Soups", 1, std::vector<std::shared_ptr<Catagory>>{soups, drinks},
            300.0f, 3);
        engine.LoadScene("GameScene");
        Step(2);
        // The first customer's bubble would make the dialogue manager and with it the tray.
        QuestionManager::Intialise();
        Step();
    }

    static void Queue(engine::InputEvent event) {
        engine::InputService::Current().Queue(std::move(event));
    }

    // Press and lift are queued for separate frames, so the game sees the finger held for one
    // frame. Both use the same point, which keeps the gesture a tap and not a drag.
    void Tap(glm::vec2 at) {
        Queue(engine::InputEvent::Finger(engine::InputEventType::FingerDown, 0, at));
        Step();
        Queue(engine::InputEvent::Finger(engine::InputEventType::FingerUp, 0, at));
        Step();
    }

    // The conversion to two components drops the depth that the camera returns with the screen
    // point.
    static glm::vec2 ScreenOf(glm::vec3 world) {
        return glm::vec2(engine::Camera::main()->WorldToScreenPoint(world));
    }

    static glm::vec2 MiddleOf(const Object& ui) {
        // Corners 0 and 2 lie diagonally opposite, so their average is the centre of the
        // rectangle. The const_cast is needed because RectTransform::Of is handed a mutable
        // object, although nothing is changed here.
        const auto corners = engine::RectTransform::Of(const_cast<Object&>(ui)).GetWorldCorners();
        return ScreenOf((corners[0] + corners[2]) * 0.5f);
    }

    static float CameraX() { return engine::Camera::main()->object().transform.position().x; }

    // Sideways finger drags across the wall at the top of the screen until the overview shows
    // `x` in the middle.
    void SlideTo(float x) {
        // Falls back to the sliding code's own constant when the platform reports no density, so
        // that the drag length below is worked out with a usable value.
        const float dpi =
            engine::Input::dpi() > 0.0f ? engine::Input::dpi() : PlayerSliding::fallbackDpi;
        // One drag is limited in length, so a far target takes several, each measured anew from
        // where the camera came to rest. The loop gives up after six without reporting a failure;
        // a target that was not reached shows up in the caller's later checks.
        for (int drag = 0; drag < 6 && std::abs(CameraX() - x) > 0.2f; ++drag) {
            // World distance divided by the movement per unit and multiplied by the density gives
            // pixels. The sign is that of a pulled picture: with the camera at 0 and x at -6 the
            // result is positive, so the finger goes right and the camera left.
            const float pixels =
                std::clamp((CameraX() - x) / PlayerSliding::instance->movementPerNormUnit * dpi,
                           -400.0f, 400.0f);
            // Centres the drag on 540, so that even the longest stays on the screen: 400 pixels
            // run from 340 to 740.
            const glm::vec2 from(540.0f - pixels * 0.5f, 1800.0f);
            Queue(engine::InputEvent::Finger(engine::InputEventType::FingerDown, 0, from));
            Step();
            // Four equal moves, a frame each, make a gradual drag; for 400 pixels the finger
            // stands at 100, 200, 300 and 400 from its start.
            for (int i = 1; i <= 4; ++i) {
                Queue(engine::InputEvent::Finger(engine::InputEventType::FingerMove, 0,
                                                 from + glm::vec2(pixels * i / 4.0f, 0.0f)));
                Step();
            }
            Queue(engine::InputEvent::Finger(engine::InputEventType::FingerUp, 0,
                                             from + glm::vec2(pixels, 0.0f)));
            // The camera must be at rest before CameraX is read again, or the next drag would be
            // measured from a passing position.
            Settle();
        }
    }

    // The cast cuts off a fraction of a frame; the two added frames make up for it and leave one
    // to spare.
    void Settle() { Step(static_cast<int>(CameraManager::maxTransitionTime / dt) + 2); }
    // Rounds up, so the time that passes is not cut short by a partial frame.
    void Wait(float seconds) { Step(static_cast<int>(std::ceil(seconds / dt))); }

    // Returns the first cell with that name and skips empty references. A missing name records a
    // failure and yields null, so callers assert on the result before they use it.
    const OrderListCell* CellNamed(const OrderList& list, const std::string& name) {
        for (const auto& cell : list.cells) {
            if (cell && cell->cellName->text == name) {
                return cell.Get();
            }
        }
        ADD_FAILURE() << "no cell " << name;
        return nullptr;
    }
};

TEST_F(KitchenRoomTest,
       AMealTappedOnTheTabletIsCookedOnTheDisplayAndPressedFromThePassOntoTheTray) {
    // The stages below build on each other: each needs the camera, page and orders as the one
    // before left them. These assertions stop the test early if the scene lacks a piece.
    OrderAppManager* app = OrderAppManager::instance.Get();
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(app->zoomSpot);
    ASSERT_TRUE(KitchenTV::instance);
    ASSERT_EQ(FoodTable::instance->foodPoints.size(), 8u);
    ASSERT_TRUE(FoodTray::instance);

    SlideTo(-6.0f);
    Tap(ScreenOf(app->ordersComputer->object().transform.position()));
    Settle();
    ASSERT_EQ(CameraTableZoom::currentZoomSpot.Get(), app->zoomSpot.Get());
    // The tap from afar only brought the tablet into view: no cell under it was pressed.
    EXPECT_EQ(app->currentPage, app->mainMenu);
    EXPECT_EQ(app->catagoryTitle->text, "");

    const OrderListCell* soups = CellNamed(*app->catagoryList, "Soups");
    ASSERT_NE(soups, nullptr);
    Tap(MiddleOf(soups->object()));
    EXPECT_EQ(app->currentPage, app->orderScreen);
    EXPECT_EQ(app->catagoryTitle->text, "Soups");
    Wait(1.5f);  // the meals page slides in

    OrdersComputer::AddFoodItemOrder("Borscht");  // a customer's order, read from the bubble
    const OrderListCell* borscht = CellNamed(*app->orderList, "Borscht");
    ASSERT_NE(borscht, nullptr);
    // The order was put in the book first, so this tap has something to fulfil: it empties the
    // book and starts one dish in the kitchen.
    Tap(MiddleOf(borscht->object()));
    EXPECT_TRUE(OrdersComputer::foodItemsOrdered->empty());
    ASSERT_EQ(KitchenTV::numberOfOrders, 1);
    EXPECT_EQ(ShiftCounts::NumberOfOrders(), 1);  // the HUD's kitchen counter
    const KitchenTVCell* row = KitchenTV::instance->topCell.Get();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->itemName->text, "Borscht:");
    // A copy of the text, not a reference, because the row rewrites its label while the clock runs
    // and the comparison needs the old value.
    const std::string clock = row->itemTime->text;
    Wait(1.0f);
    EXPECT_NE(row->itemTime->text, clock);
    EXPECT_EQ(CameraTableZoom::currentZoomSpot.Get(), app->zoomSpot.Get());

    // Together with the second waited above this makes 6.5 seconds, just past the Borscht's
    // cooking time of 6, so the order has left the display and its plate stands on the pass.
    Wait(5.5f);
    EXPECT_EQ(KitchenTV::numberOfOrders, 0);
    FoodPoint& firstPlace = *FoodTable::instance->foodPoints[0];
    DraggableFood* plate = firstPlace.currentlyHolding.Get();
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->meal->name, "Borscht");

    // Back from the meals, back from the categories: the overview.
    for (int press = 0; press < 2; ++press) {
        // More than one object may be called Back, so the search over the whole scene is only a
        // fallback. A direct child of the current page with that name replaces it, which makes
        // each press hit the button of the page that is showing.
        const Object* back = engine.FindObject("Back");
        const engine::RectTransform* page = app->currentPage.Get();
        for (std::size_t i = 0; i < page->object().childCount(); ++i) {
            if (page->object().GetChild(i)->name == "Back") {
                back = page->object().GetChild(i);
            }
        }
        ASSERT_NE(back, nullptr);
        Tap(MiddleOf(*back));
        Settle();
    }
    EXPECT_FALSE(CameraTableZoom::currentZoomSpot);

    SlideTo(-9.4f);
    Tap(MiddleOf(KitchenTV::instance->object()));
    Settle();
    const Object* passSpot = engine.FindObject("PassZoomSpot");
    ASSERT_NE(passSpot, nullptr);
    EXPECT_EQ(CameraTableZoom::currentZoomSpot.Get(), passSpot->GetComponent<ZoomSpot>());
    // The close-up shows the display and the whole pass.
    for (const glm::vec3& corner :
         engine::RectTransform::Of(KitchenTV::instance->object()).GetWorldCorners()) {
        // Viewport coordinates run from 0 to 1 across the screen, so the bounds hold whatever the
        // resolution.
        const glm::vec3 v = engine::Camera::main()->WorldToViewportPoint(corner);
        EXPECT_GT(v.x, 0.0f);
        EXPECT_LT(v.x, 1.0f);
        EXPECT_LT(v.y, 0.84f);  // below the HUD
    }
    for (const auto& place : FoodTable::instance->foodPoints) {
        const glm::vec3 v =
            engine::Camera::main()->WorldToViewportPoint(place->object().transform.position());
        EXPECT_GT(v.x, 0.0f);
        EXPECT_LT(v.x, 1.0f);
        EXPECT_GT(v.y, 0.35f);  // above the tray
        EXPECT_LT(v.y, 0.9f);
    }

    // A tap without any drag is enough to move the plate. Both ends of the move are checked: the
    // plate points to the tray's first place, and its old place on the pass is free again.
    Tap(ScreenOf(plate->object().transform.position()));
    EXPECT_EQ(plate->foodDropPoint.Get(), FoodTray::instance->foodPoints[0].Get());
    EXPECT_FALSE(firstPlace.currentlyHolding);
}

}  // namespace
