// The whole game loop, headless and through the screen: the main menu launches the tutorial,
// the built-in player wins it, the end screen's main-menu control leads back, and the menu
// shows the win at once: a check mark, the best tip and the next difficulty open.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/catalogue/MealManager.h"
#include "game/menus/MainMenuSupport.h"
#include "game/shift/EndGameInfo.h"
#include "game/shift/LevelController.h"
#include "game/shift/autoplay/AutoPlayer.h"
#include "game/shift/autoplay/ShiftSight.h"

namespace {

using menutest::MainMenuTest;
using menutest::Shown;

TEST_F(MainMenuTest, TheTutorialWonInTheShiftOpensTheNextDifficulty) {
    Open(MealManager::BuiltInCatagories());
    TapCard(0);
    ASSERT_TRUE(ChooserFor(0));
    EXPECT_FALSE(Row(1).waiter->interactable());
    TapRow(0);
    for (int i = 0; i < 600 && engine.ActiveSceneName() != "Tutorial"; ++i) {
        Step();
    }
    ASSERT_EQ(engine.ActiveSceneName(), "Tutorial");
    for (int i = 0; i < 600 && !LevelController::instance; ++i) {
        Step();
    }
    ASSERT_TRUE(LevelController::instance);
    engine.CreateObject("AutoPlayer").AddComponent<AutoPlayer>()->mode = AutoPlayMode::win;

    // The tutorial lasts 300 s at most.
    for (int i = 0; i < 60 * 320 && !ShiftSight::EndScreenShown(); ++i) {
        Step();
    }
    ASSERT_TRUE(ShiftSight::EndScreenShown());
    ASSERT_TRUE(EndGameInfo::won);
    // Won by serving the tutorial's customer, who tips.
    EXPECT_GT(EndGameInfo::tip, 0.0f);
    Step(30);
    engine::Object* toMenu = ShiftSight::HudControl("MainMenuButton");
    ASSERT_NE(toMenu, nullptr);
    screentest::Click(engine, screentest::ScreenCentre(*toMenu));
    Step(3);
    ASSERT_EQ(engine.ActiveSceneName(), "MainMenu");

    EXPECT_TRUE(Shown(Card(0).lvl1Check.Get()));
    EXPECT_FALSE(Shown(Card(0).lvl2Check.Get()));
    TapCard(0);
    ASSERT_TRUE(ChooserFor(0));
    EXPECT_TRUE(Row(1).waiter->interactable());
    EXPECT_FALSE(Row(2).waiter->interactable());
    ASSERT_TRUE(Shown(Row(0).tipsAmount.Get()));
    EXPECT_EQ(Row(0).tipsAmount->text,
              std::to_string(static_cast<long long>(std::nearbyint(EndGameInfo::tip))) + "$");
    EXPECT_FALSE(Shown(Row(1).tipsAmount.Get()));
}

}  // namespace
