// A shift of the shipped GameScene restarted from the pause screen half-way through: the new
// shift starts as clean as the first, whatever the old one left in the process-wide state.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"
#include "game/camera/CameraTableZoom.h"
#include "game/camera/ZoomSpot.h"
#include "game/catalogue/Catagory.h"
#include "game/catalogue/LevelSettings.h"
#include "game/menus/PauseManager.h"
#include "game/menus/TransitionManager.h"
#include "game/shift/LevelController.h"
#include "game/shift/customers/Customer.h"
#include "game/shift/customers/CustomerManager.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"
#include "game/shift/dialogue/QAHandler.h"
#include "game/shift/dialogue/QuestionManager.h"
#include "game/shift/hud/TextToCustomersServed.h"
#include "game/shift/kitchen/KitchenTV.h"
#include "game/shift/tablet/OrdersComputer.h"

namespace {

// Runs the shipped scene with a menu of one dish and three customers. The buttons are pressed
// through their components, so no helper depends on where the camera looks.
class RestartTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        renderer();
        content::RegisterContent(engine);
        // Twenty seconds of cooking keep the order in the kitchen while the test goes on to
        // restart, so there is something left over to clear.
        tea = std::make_shared<Meal>("Tea", 4.0f, 20.0f, nullptr, std::vector<std::string>{});
        LevelController::toLoadLevelSettings = std::make_shared<LevelSettings>(
            GameMode::learnMenu, "Drinks", 0,
            std::vector<std::shared_ptr<Catagory>>{std::make_shared<Catagory>(
                "Drinks", nullptr, std::vector<std::shared_ptr<Meal>>{tea})},
            300.0f, 3);
        engine.LoadScene("GameScene");
        Step(2);
    }

    // The first customer, once it has asked.
    Customer& AskingCustomer() {
        Customer* customer = nullptr;
        // Steps at most 600 frames of a thirtieth of a second, which is twenty seconds of play. An
        // infinite time to the announcement marks a customer that has already asked, and ends the
        // wait early.
        for (int i = 0; i < 20 * 30; ++i) {
            if (!CustomerManager::currentCustomerList.empty()) {
                customer = CustomerManager::currentCustomerList.front().Get();
                if (std::isinf(customer->timeToAnnounceMealRequest())) {
                    break;
                }
            }
            Step(1, 1.0f / 30.0f);
        }
        EXPECT_NE(customer, nullptr);
        return *customer;
    }

    // The assertion leaves only this helper, not the test that called it, but it does mark the
    // test as failed.
    void Press(const char* name) {
        engine::Object* control = engine.FindObject(name);
        ASSERT_NE(control, nullptr) << name;
        control->GetComponent<engine::Button>()->Press();
    }

    std::size_t LogLines(const std::string& text) const {
        std::size_t count = 0;
        for (const engine::LogEntry& entry : log.Entries()) {
            // An entry counts once, however often the text occurs in it.
            count += entry.message.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    std::shared_ptr<Meal> tea;
    engine::LogCapture log;
};

// Dirties the static state of the orders, score, tips and zoom, restarts through the pause screen,
// and then checks each of them against a fresh shift.
TEST_F(RestartTest, ARestartedShiftStartsAsCleanAsTheFirst) {
    // Taken before anything happens, as the measure for the new scene. Spots of the old scene that
    // stayed registered would make the later count larger.
    const std::size_t spots = ZoomSpot::orderedInstances.size();
    Customer& customer = AskingCustomer();
    customer.mealRequest.AddRequestOrder();  // the order bubble was opened
    OrdersComputer::OrderMeal(tea);
    OrdersComputer::AddFoodItemOrder("Tea");  // a second order still in the book
    LevelController::MistakeMade();
    LevelController::GiveTip(3.0f);
    ZoomSpot::orderedInstances.front()->OverrideZoomSpot();
    Step();
    // Confirms that the shift really is dirty; if these did not hold, the matching checks after
    // the restart would pass without proving anything.
    ASSERT_EQ(KitchenTV::numberOfOrders, 1);
    ASSERT_TRUE(CameraTableZoom::currentZoomSpot);
    // Kept only to compare addresses. The object belongs to the old scene, so the pointer must not
    // be followed after the restart.
    const engine::Object* oldController = &LevelController::instance->object();

    Press("PauseButton");
    Press("RestartButton");
    // The change of scene is spread over many frames. The limit of 600 keeps a transition that
    // hangs from blocking the test, and the assertion after the loop reports it.
    for (int i = 0; i < 600 && TransitionManager::transitioning; ++i) {
        Step();
    }
    ASSERT_FALSE(TransitionManager::transitioning);
    Step();

    ASSERT_TRUE(LevelController::instance);
    EXPECT_NE(&LevelController::instance->object(), oldController) << "a new shift";
    // Restarting half-way counts as losing the level, and this must be recorded once, not once for
    // each scene.
    EXPECT_EQ(LogLines("Lose the level - restart"), 1u);
    EXPECT_TRUE(LevelController::inGame);
    EXPECT_FALSE(PauseManager::paused());
    // The restart is made from the pause screen, so a time scale carried over from there would
    // leave the new shift standing still.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(LevelController::mistakes, 0);
    EXPECT_EQ(LevelController::tip(), 0.0f);
    EXPECT_EQ(KitchenTV::numberOfOrders, 0);
    EXPECT_TRUE(OrdersComputer::foodItemsOrdered->empty());
    EXPECT_FALSE(CameraTableZoom::currentZoomSpot);
    EXPECT_EQ(ZoomSpot::orderedInstances.size(), spots);
    for (const engine::Ref<Customer>& guest : CustomerManager::currentCustomerList) {
        // The list is static and holds references that turn false once their object is destroyed,
        // so a guest left over from the old scene shows up as an empty entry. The bubbles below
        // are checked in the same way.
        EXPECT_TRUE(guest) << "a customer of the old shift";
    }
    EXPECT_EQ(CustomerManager::numberOfCustomersLeftToServe(), 3);
    // Only the new shift's customers have bubbles.
    for (const std::shared_ptr<QAHandler>& handler : QuestionManager::instance->qAHandlers) {
        EXPECT_TRUE(handler->questionPopup) << "a bubble of the old shift";
    }
    const auto* served = engine.FindObjectOfType<TextToCustomersServed>();
    ASSERT_NE(served, nullptr);
    // The HUD shows none served out of the three customers set in SetUp, which agrees with the
    // count left to serve.
    EXPECT_EQ(served->object().GetComponent<engine::Text>()->text, "<size=50>0</size>/3");
}

}  // namespace
