// The customers' parts of the shipped documents: every table of both shift scenes seats
// customers under the restaurant's registry, the customer template has its parts, and the
// tutorial's hand-placed customer takes its seat and can be served to a won level.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

#include "content/Content.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/util/Log.h"
#include "game/catalogue/MealManager.h"
#include "game/common/GameResources.h"
#include "game/shift/EndGameInfo.h"
#include "game/shift/LevelController.h"
#include "game/shift/customers/CharacterFaceCamera.h"
#include "game/shift/customers/Customer.h"
#include "game/shift/customers/CustomerAnimationHandler.h"
#include "game/shift/customers/CustomerManager.h"
#include "game/shift/customers/CustomerQuestionHandler.h"
#include "game/shift/customers/ResturantManager.h"
#include "game/shift/customers/Table.h"
#include "game/shift/customers/WillingToWaitTimer.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"
#include "game/shift/dialogue/QAHandler.h"
#include "game/shift/kitchen/DraggableFood.h"
#include "game/shift/kitchen/FoodPoint.h"
#include "support/EngineFixture.h"

namespace {

// Loads the registered content into a test engine and checks the objects that come out of it, from
// the tables' seats to a level that is won. The level travels through static settings on
// LevelController, so LaunchFirstCategory has to run before a customer is made or a scene that
// needs the level is loaded. Load then builds the scene and runs two frames, after which the tests
// read ResturantManager::instance and the lists of CustomerManager. The last test plays 20 s of
// the game scene and compares each customer's patience ring with the state of its order.
class CustomerDocumentTest : public testsupport::EngineTest {
protected:
    CustomerDocumentTest() { content::RegisterContent(engine); }

    // A level of the built-in menu's first category with one customer, as launched.
    static void LaunchFirstCategory() {
        // The menu is cut down to the first category, which also names the level. Reading it with
        // at() throws if the catalogue is empty instead of going on with a bad entry.
        LevelController::toLoadLevelSettings = std::make_shared<LevelSettings>(
            GameMode::learnMenu, MealManager::allCatagories.at(0)->name, 0,
            std::vector<std::shared_ptr<Catagory>>{MealManager::allCatagories.at(0)}, 300.0f, 1);
        // The scene's own controller would take the level as the scene is built; here it
        // comes after, so the customers' first draws take the level from here.
        LevelController::currentLevelSettings = LevelController::toLoadLevelSettings;
    }

    // The two frames let the new scene's components run before a test reads what they have set up.
    void Load(const char* scene) {
        engine.LoadScene(scene);
        Step(2);
    }
};

// The seat counts stand in the order of restaurant->tables, one number for each table, so {4, 2}
// means a first table of four and a second of two.
struct SceneCase {
    const char* scene;
    std::vector<int> seats;
};

TEST_F(CustomerDocumentTest, EveryTableOfTheShiftScenesIsRegisteredWithItsSeatsAndBubbles) {
    for (const SceneCase& c :
         {SceneCase{"GameScene", {4, 2, 4, 2}}, SceneCase{"Tutorial", {4, 2}}}) {
        SCOPED_TRACE(c.scene);
        Load(c.scene);
        // Read again after each load, since the second scene brings its own restaurant.
        const ResturantManager* restaurant = ResturantManager::instance.Get();
        ASSERT_NE(restaurant, nullptr);
        ASSERT_NE(restaurant->customerSpawnPoint.Get(), nullptr);
        EXPECT_EQ(restaurant->customerSpawnPoint->name, "CustomerSpawnPoint");
        // Fatal on a mismatch, because the loop below uses the expected count to index the tables.
        ASSERT_EQ(restaurant->tables.size(), c.seats.size());
        for (std::size_t t = 0; t < c.seats.size(); ++t) {
            const Table& table = *restaurant->tables[t];
            EXPECT_EQ(table.numberOfSeats(), c.seats[t]) << table.object().name;
            EXPECT_EQ(table.bubbleLocations.size(), static_cast<std::size_t>(c.seats[t]));
            for (const engine::Ref<FoodPoint>& seat : table.foodPoints) {
                EXPECT_TRUE(seat->isCustomerFoodPoint);
                EXPECT_NE(seat->customerChair.Get(), nullptr);
                // The customer sits facing the table: away from its seat's forward.
                const glm::vec3 toTable = table.object().transform.position() - seat->sittingPos();
                // With a seat's forward at (0, 0, -1) and the table 0.4 along +z from it, the
                // product is -0.4 and passes. A seat turned towards its table gives a positive
                // product.
                EXPECT_LT(glm::dot(seat->object().transform.forward(), toTable), 0.0f)
                    << seat->object().name;
            }
        }
        ASSERT_NE(CustomerManager::instance.Get(), nullptr);
    }
}

TEST_F(CustomerDocumentTest, TheCustomerTemplateHasItsBoxDialogueBodyAndPatienceRing) {
    // The template's customer draws from the current level, so the settings must be in place
    // before it is made.
    LaunchFirstCategory();
    engine::Object* made = GameResources::GetCustomer();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->layer(), 10);
    const auto* customer = made->GetComponent<Customer>();
    ASSERT_NE(customer, nullptr);
    // Read before the test steps any frame, so patience has had no time to run.
    EXPECT_EQ(customer->willingToWaitTimer, 40.0f);
    const auto* dialogue = made->GetComponent<CustomerQuestionHandler>();
    ASSERT_NE(dialogue, nullptr);
    EXPECT_EQ(dialogue->questionPoint->name, "QuestionPoint");
    EXPECT_NE(made->GetComponentInChildren<CustomerAnimationHandler>(), nullptr);
    // The drawn character and the ring's link to its customer are checked only after these frames,
    // which give the components time to set them up.
    Step(2);
    const auto* ring = made->GetComponentInChildren<WillingToWaitTimer>();
    ASSERT_NE(ring, nullptr);
    // The ring holds its customer as a Timeable, so the customer is cast to that base before the
    // addresses are compared.
    EXPECT_EQ(ring->timeable(), static_cast<const Timeable*>(customer));
    const auto* body = made->GetComponentInChildren<CustomerAnimationHandler>();
    ASSERT_NE(body->charchter(), nullptr) << "a character was drawn";
    EXPECT_NE(body->charFaceCamera.Get(), nullptr) << "its neck turns to the camera";
}

TEST_F(CustomerDocumentTest, TheTutorialsCustomerTakesItsSeatAndServingItWinsTheLevel) {
    LaunchFirstCategory();
    Load("Tutorial");
    // Added only once the scene and its customer exist, so the level starts with the customer
    // already placed.
    engine.CreateObject("LevelController").AddComponent<LevelController>();
    Step();
    // Fatal on a wrong count, since front() on an empty list is undefined.
    ASSERT_EQ(CustomerManager::currentCustomerList.size(), 1u);
    Customer& customer = *CustomerManager::currentCustomerList.front();
    const Table& first = *ResturantManager::instance->tables.at(0);
    EXPECT_EQ(customer.customerFoodPoint.Get(), first.foodPoints.at(0).Get());
    EXPECT_EQ(CustomerManager::numberOfCustomersLeftToServe(), 1);

    // Takes the order without the dialogue. It has to come before the plates, because a customer
    // whose order has not been taken does not accept them.
    customer.mealRequest.AddRequestOrder();
    for (const std::shared_ptr<Meal>& meal : customer.mealRequest.wantedMeals) {
        engine::Object& plate = engine.CreateObject("Plate");
        auto* food = plate.AddComponent<DraggableFood>();
        food->meal = meal;
        ASSERT_TRUE(customer.customerFoodPoint->TryTakeItem(*food));
    }
    // The served count, the end of the shift and the win are read after two more frames, not
    // straight after the last plate.
    Step(2);
    EXPECT_EQ(CustomerManager::numberOfCustomersLeftToServe(), 0);
    EXPECT_FALSE(LevelController::inGame);
    EXPECT_TRUE(EndGameInfo::won);
}

TEST_F(CustomerDocumentTest, InTheGameSceneCustomersComeInWalkToTheirSeatsAndAsk) {
    LaunchFirstCategory();
    // Both static settings pointers share one object, so this change reaches the current level
    // too. It is made before the load, while no customer has been created.
    LevelController::toLoadLevelSettings->numberOfCustomers = 3;
    // Starts before the load, so errors logged while the scene is built are caught as well.
    engine::LogCapture logs;
    Load("GameScene");
    EXPECT_EQ(CustomerManager::totalNumberOfCustomers(), 3) << "the level's count, not the 10";
    // Each patience ring shows from its customer's order on, while patience runs out (the
    // ring may see the order a frame late, so a customer who orders in a sampled frame counts
    // from the next).
    int ringsBeforeAnOrder = 0;
    // An infinite announce time is the mark that the customer has already asked; a finite one
    // means the order is still to come.
    const auto ordered = [](const Customer& customer) {
        return std::isinf(customer.timeToAnnounceMealRequest());
    };
    std::vector<std::pair<engine::Ref<Customer>, bool>> orderedBefore;
    // Uses the state from before the step and the state after it. Ordered before: the ring must
    // show. Still not ordered: it must be hidden. A customer who ordered during this very step
    // matches neither branch and is left to the next sample.
    const auto ringsShowWithTheOrder = [&] {
        for (const auto& [customer, wasOrdered] : orderedBefore) {
            // A customer may be gone by the time its entry is read; its reference then tests false
            // and the entry is skipped.
            if (!customer) {
                continue;
            }
            const auto* ring = customer->customerQuestionHandler->questionPoint
                                   ->GetComponentInChildren<WillingToWaitTimer>();
            const auto* canvas = ring->object().GetComponentInParent<engine::Canvas>();
            if (wasOrdered) {
                EXPECT_TRUE(canvas->enabled()) << customer->object().name << " has ordered";
            } else if (!ordered(*customer)) {
                EXPECT_FALSE(canvas->enabled()) << customer->object().name << " has not ordered";
                ++ringsBeforeAnOrder;
            }
        }
    };
    // 600 frames of 1/30 s make 20 s of play, and every 30th frame, from frame 0, is sampled: 20
    // samples, one a second.
    for (int frame = 0; frame < 20 * 30; ++frame) {
        const bool sampled = frame % 30 == 0;
        if (sampled) {
            // Filled before the step, so wasOrdered tells of the frame before the one whose rings
            // are checked.
            orderedBefore.clear();
            for (const engine::Ref<Customer>& customer : CustomerManager::currentCustomerList) {
                orderedBefore.emplace_back(customer, ordered(*customer));
            }
        }
        Step(1, 1.0f / 30.0f);
        if (sampled) {
            ringsShowWithTheOrder();
        }
    }
    // Makes sure the hidden-ring check ran at least once; had every customer ordered before the
    // first sample, the loop would have passed without it.
    EXPECT_GT(ringsBeforeAnOrder, 0);
    ASSERT_FALSE(CustomerManager::currentCustomerList.empty());
    for (const engine::Ref<Customer>& customer : CustomerManager::currentCustomerList) {
        const FoodPoint& seat = *customer->customerFoodPoint;
        EXPECT_LT(glm::distance(customer->object().transform.position(), seat.sittingPos()), 0.01f);
        // The patience ring hangs with the bubbles, level with their badge, and still shows
        // this customer's patience.
        const engine::Object& point = *customer->customerQuestionHandler->questionPoint;
        const auto* ring = point.GetComponentInChildren<WillingToWaitTimer>();
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->timeable(), static_cast<const Timeable*>(customer.Get()));
        // Only a customer who has asked is sure to have an order bubble, so the others skip the
        // placement checks.
        if (std::isinf(customer->timeToAnnounceMealRequest())) {
            const auto& bubbles = customer->customerQuestionHandler->currentQAHandlers;
            ASSERT_FALSE(bubbles.empty());
            EXPECT_TRUE(bubbles.front()->persistent) << "the order bubble is in front";
            // Seen just right of the badge, level with its lower half: not under it or the card.
            const engine::Camera& camera = *engine::Camera::main();
            // Corners 0 and 2 are opposite ones, so they are enough to give the badge's extent on
            // screen.
            const auto badge =
                engine::RectTransform::Of(*bubbles.front()->questionPopup->notificationBubble)
                    .GetWorldCorners();
            const glm::vec3 low = camera.WorldToViewportPoint(badge[0]);
            const glm::vec3 high = camera.WorldToViewportPoint(badge[2]);
            const glm::vec3 at = camera.WorldToViewportPoint(ring->object().transform.position());
            // The badge's width sets the tolerances. For a badge from (0.40, 0.60) to (0.50, 0.70)
            // the width is 0.10, so the ring must lie between 0.50 and 0.60 in x and between 0.57
            // and 0.65 in y.
            const float width = high.x - low.x;
            EXPECT_GT(at.x, high.x);
            EXPECT_LT(at.x, high.x + width);
            EXPECT_GT(at.y, low.y - width * 0.3f);
            EXPECT_LT(at.y, (low.y + high.y) * 0.5f);
        }
    }
    EXPECT_FALSE(logs.ContainsError("Customer")) << "no customer fault was logged";
    EXPECT_FALSE(logs.ContainsError("Table")) << "no table fault was logged";
}

}  // namespace
