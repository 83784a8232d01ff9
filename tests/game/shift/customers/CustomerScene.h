#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "content/Content.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"
#include "game/catalogue/Catagory.h"
#include "game/catalogue/LevelSettings.h"
#include "game/catalogue/Meal.h"
#include "game/common/GameResources.h"
#include "game/input/LayerMasks.h"
#include "game/input/TouchScene.h"
#include "game/localisation/LocalizationManager.h"
#include "game/shift/LevelController.h"
#include "game/shift/customers/Customer.h"
#include "game/shift/customers/CustomerManager.h"
#include "game/shift/customers/CustomerQuestionHandler.h"
#include "game/shift/customers/ResturantManager.h"
#include "game/shift/customers/Table.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"
#include "game/shift/dialogue/QAHandler.h"
#include "game/shift/kitchen/DraggableFood.h"
#include "game/shift/kitchen/FoodPoint.h"

namespace customertest {

// One wording per key, so texts can be compared whole.
inline std::shared_ptr<const LocalizationManager::LanguagePackage> FixedWords() {
    auto package = std::make_shared<LocalizationManager::LanguagePackage>();
    package->languageName = "Test";
    package->currencySign = "$";
    package->words = {{"canIPleaseHave", {"Can I have"}},
                      {"and", {"and"}},
                      {"iOrdered", {"I ordered"}},
                      {"isItReadyYet", {"Ready?"}},
                      {"iDidntMakeUpMyMind", {"Still choosing."}},
                      {"iHaventOrderedYet", {"Not ordered yet"}},
                      {"iDidntOrderThis", {"Not mine"}},
                      {"Ok", {"Ok"}}};
    return package;
}

// The shipped customer, bubble and character templates in a restaurant of one table with
// `seats` places in front of a camera that looks at it from the aisle, a running shift of a
// level with three known meals, and pointer input through the engine's real path.
class CustomerScene : public touchtest::TouchScene {
protected:
    explicit CustomerScene(int difficulty = 0, int seats = 2) {
        content::RegisterContent(engine);
        LocalizationManager::SetLanguagePackage(FixedWords());
        camera->object().transform.SetPosition({0.0f, 1.6f, 0.0f});
        camera->object().transform.LookAt({0.0f, 0.9f, 4.0f});

        soup = std::make_shared<Meal>("Soup", 7.25f, 5.0f, nullptr, std::vector<std::string>{});
        salad = std::make_shared<Meal>("Salad", 3.5f, 6.0f, nullptr, std::vector<std::string>{});
        tea = std::make_shared<Meal>("Tea", 2.0f, 5.0f, nullptr, std::vector<std::string>{});
        menu = std::make_shared<Catagory>("Mains", nullptr,
                                          std::vector<std::shared_ptr<Meal>>{soup, salad, tea});
        LevelController::toLoadLevelSettings = std::make_shared<LevelSettings>(
            GameMode::learnMenu, "Mains", difficulty, std::vector<std::shared_ptr<Catagory>>{menu},
            600.0f, 5);

        engine::Object& restaurant = engine.CreateObject("Restaurant");
        door = &engine.CreateChild(restaurant, "CustomerSpawnPoint");
        door->transform.SetPosition({6.0f, 0.0f, 3.0f});
        table = &MakeTable(restaurant, seats, {0.0f, 0.76f, 4.5f});
        restaurant.AddComponent<ResturantManager>()->customerSpawnPoint = door->ref();
        engine.CreateObject("LevelController").AddComponent<LevelController>();
        Step();  // the shift has started
    }

    // A table at `at` with seats along its near side and a bubble location above each seat.
    Table& MakeTable(engine::Object& parent, int seats, glm::vec3 at) {
        engine::Object& t = engine.CreateChild(parent, "Table");
        t.transform.SetPosition(at);
        for (int i = 0; i < seats; ++i) {
            const float x = 0.6f * static_cast<float>(i) - 0.3f * static_cast<float>(seats - 1);
            engine::Object& seat = engine.CreateChild(t, "Seat" + std::to_string(i));
            seat.SetLayer(LayerMasks::foodPointLayerIndex);
            seat.transform.SetLocalPosition({x, 0.0f, -0.4f});
            seat.AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.05f, 0.3f});
            seat.AddComponent<FoodPoint>()->isCustomerFoodPoint = true;
            engine.CreateChild(t, "BubbleLocation" + std::to_string(i))
                .transform.SetLocalPosition({x, 1.2f, 0.0f});
        }
        return *t.AddComponent<Table>();
    }

    // A customer from the template seated at `seat` (already there, no walk), started.
    Customer& SeatCustomer(int seat) {
        engine::Object* made = GameResources::GetCustomer();
        made->SetParent(&table->object());
        auto* customer = made->GetComponent<Customer>();
        FoodPoint* place = table->foodPoints.at(static_cast<std::size_t>(seat)).Get();
        customer->SetFoodPoint(place);
        made->transform.SetPosition(place->sittingPos());
        Step();
        return *customer;
    }

    void StepSeconds(float seconds) {
        const float step = 1.0f / 30.0f;
        for (float t = 0.0f; t < seconds; t += step) {
            Step(1, step);
        }
    }

    // Until the customer shows its order bubble.
    void UntilItAsks(const Customer& customer) {
        for (int i = 0; i < 400 && !std::isinf(customer.timeToAnnounceMealRequest()); ++i) {
            Step(1, 1.0f / 30.0f);
        }
        ASSERT_TRUE(std::isinf(customer.timeToAnnounceMealRequest())) << "the customer never asked";
        Step();
    }

    // A finger down and up where the point is drawn.
    void TapAt(glm::vec3 world) {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        Down(0, {p.x, p.y});
        Step();
        Up(0, {p.x, p.y});
        Step();
    }
    void TapCustomer(const Customer& customer) {
        TapAt(customer.object().transform.position() + glm::vec3(0.0f, 0.75f, 0.0f));
    }
    // The middle of the object's box, where a person would tap it.
    void TapBox(const engine::Object& o) {
        const auto* box = o.GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr) << o.name << " has no box to tap";
        TapAt(o.transform.TransformPoint(box->center()));
    }
    // The closed bubble's badge, or the open card, once its pop-in has run.
    void TapBubble(const QAHandler& qa) {
        StepSeconds(0.3f);
        const CustomerQuestionPopup& popup = *qa.questionPopup;
        TapBox(popup.isOpen() ? *popup.questionBubble : popup.object());
    }
    static CustomerQuestionHandler& Dialogue(const Customer& customer) {
        return *customer.customerQuestionHandler;
    }
    // The bubble in front, or none.
    static std::shared_ptr<QAHandler> Front(const Customer& customer) {
        const auto& list = Dialogue(customer).currentQAHandlers;
        return list.empty() ? nullptr : list.front();
    }
    static bool Shown(const std::shared_ptr<QAHandler>& qa) {
        return qa != nullptr && qa->questionPopup &&
               qa->questionPopup->object().activeInHierarchy();
    }
    static std::string TextOf(const std::shared_ptr<QAHandler>& qa) {
        return qa->questionPopup->popupText->text;
    }

    // A plate of `meal` resting nowhere.
    DraggableFood& Plate(const std::shared_ptr<Meal>& meal) {
        engine::Object& o = engine.CreateObject("Plate " + meal->name);
        auto* box = o.AddComponent<engine::BoxCollider>();
        box->SetSize({0.3f, 0.04f, 0.3f});
        auto* food = o.AddComponent<DraggableFood>();
        food->meal = meal;
        food->coll = engine::Ref(box);
        return *food;
    }

    engine::LogCapture logs;
    std::shared_ptr<Meal> soup, salad, tea;
    std::shared_ptr<Catagory> menu;
    engine::Object* door = nullptr;
    Table* table = nullptr;
};

}  // namespace customertest
