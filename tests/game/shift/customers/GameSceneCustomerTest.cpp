// A customer of the shipped GameScene met as a player meets it: one tap where the customer is
// drawn zooms onto its table and opens its order.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "content/Content.h"
#include "engine/core/Object.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputService.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderFixture.h"
#include "game/camera/CameraTableZoom.h"
#include "game/catalogue/MealManager.h"
#include "game/shift/LevelController.h"
#include "game/shift/customers/Customer.h"
#include "game/shift/customers/CustomerManager.h"
#include "game/shift/customers/CustomerQuestionHandler.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"
#include "game/shift/dialogue/QAHandler.h"

namespace {

// Runs the registered game content and the real scene with a camera, so taps travel through
// projection and hit testing instead of calling the customer directly.
class GameSceneCustomerTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        renderer();
        content::RegisterContent(engine);
        // The level must be set before the scene is loaded, which starts the shift with it.
        // `at(0)` throws on an empty catalogue, so the content is registered first.
        LevelController::toLoadLevelSettings = std::make_shared<LevelSettings>(
            GameMode::learnMenu, MealManager::allCatagories.at(0)->name, 0,
            std::vector<std::shared_ptr<Catagory>>{MealManager::allCatagories.at(0)}, 300.0f, 1);
        engine.LoadScene("GameScene");
        Step(2);
    }

    // Only queues the event. It takes effect in a later frame, so callers have to step afterwards.
    static void Finger(engine::InputEventType type, glm::vec2 at) {
        engine::InputService::Current().Queue(engine::InputEvent::Finger(type, 0, at));
    }

    // A finger down and up where the point is drawn.
    void TapAt(glm::vec3 world) {
        const glm::vec2 at(engine::Camera::main()->WorldToScreenPoint(world));
        // Down and up are handled in separate frames, as with a real finger.
        Finger(engine::InputEventType::FingerDown, at);
        Step();
        Finger(engine::InputEventType::FingerUp, at);
        Step();
    }
};

TEST_F(GameSceneCustomerTest, OneTapOnAnAskingCustomerZoomsOntoItsTableAndTakesTheOrder) {
    ASSERT_EQ(CustomerManager::currentCustomerList.size(), 1u);
    Customer& customer = *CustomerManager::currentCustomerList.front();
    // An infinite announce time marks that the customer has asked. The cap of 600 frames at 1/30
    // second allows 20 seconds, so a customer that stays silent fails the test below instead of
    // hanging it.
    for (int i = 0; i < 20 * 30 && !std::isinf(customer.timeToAnnounceMealRequest()); ++i) {
        Step(1, 1.0f / 30.0f);
    }
    Step(10);
    const auto& bubbles = customer.customerQuestionHandler->currentQAHandlers;
    ASSERT_FALSE(bubbles.empty()) << "the customer never asked";
    const std::shared_ptr<QAHandler> order = bubbles.front();
    // The closed popup proves that opening it is the work of the tap and not of the waiting
    // before.
    ASSERT_FALSE(order->questionPopup->isOpen());

    TapAt(customer.object().transform.position() + glm::vec3(0.0f, 0.75f, 0.0f));
    EXPECT_TRUE(CameraTableZoom::currentZoomSpot) << "the tap zoomed onto the table";
    EXPECT_TRUE(order->questionPopup->isOpen()) << "and reached the customer behind it";
    // The needed meals are filled when the order is taken, so one entry shows that the same tap
    // got that far.
    EXPECT_EQ(customer.stillNeededMeals.size(), 1u);
}

}  // namespace
