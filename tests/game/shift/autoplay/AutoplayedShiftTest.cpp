// The built-in player in the shipped restaurant: a launched level of GameScene, played through
// the engine's input.
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Object.h"
#include "game/catalogue/Catagory.h"
#include "game/catalogue/MealManager.h"
#include "game/menus/LevelLoader.h"
#include "game/shift/LevelController.h"
#include "game/shift/autoplay/AutoPlayer.h"
#include "game/shift/customers/Customer.h"
#include "game/shift/customers/CustomerManager.h"
#include "support/EngineFixture.h"

namespace {

class AutoplayedShiftTest : public testsupport::EngineTest {
protected:
    AutoplayedShiftTest() { content::RegisterContent(engine); }

    // Launches the level as the main menu does and puts the player in once the scene is open.
    void Play(int catagory, int difficulty, AutoPlayMode mode) {
        MealManager::allCatagories.at(catagory)->LoadAsLevel(difficulty);
        for (int i = 0; i < 600 && engine.ActiveSceneName() != LevelLoader::gameSceneName; ++i) {
            Step();
        }
        ASSERT_EQ(engine.ActiveSceneName(), LevelLoader::gameSceneName);
        engine.CreateObject("AutoPlayer").AddComponent<AutoPlayer>()->mode = mode;
    }

    void PlaySeconds(float seconds) { Step(static_cast<int>(seconds / dt)); }
};

TEST_F(AutoplayedShiftTest, TakesTheOrderOfEveryCustomerWhoAsks) {
    Play(1, 0, AutoPlayMode::win);
    // Seconds of play at which each customer asked; the player has a few seconds to walk the
    // room to the bubble.
    constexpr int reachSeconds = 8;
    std::map<const Customer*, int> askedAt;
    int checked = 0;
    for (int second = 0; second < 80; ++second) {
        PlaySeconds(1);
        for (const engine::Ref<Customer>& ref : CustomerManager::currentCustomerList) {
            const Customer* customer = ref.Get();
            if (customer == nullptr || std::isfinite(customer->timeToAnnounceMealRequest())) {
                continue;
            }
            const int at = askedAt.try_emplace(customer, second).first->second;
            if (second - at == reachSeconds) {
                EXPECT_TRUE(customer->mealRequest.requestOrderAdded) << "asked at " << at;
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 2);
    EXPECT_EQ(LevelController::mistakes, 0);
}

}  // namespace
