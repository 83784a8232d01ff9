// A level opened from the main menu, left through the HUD's and the end screen's controls as a
// person presses them: each leads to a real scene, and a win shows in the menu at once.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/menus/MainMenuSupport.h"
#include "game/menus/PauseManager.h"
#include "game/shift/LevelController.h"
#include "game/shift/autoplay/ShiftSight.h"

namespace {

// One way out of a running level: how it ends, what is pressed, and what must be true afterwards.
struct Case {
    const char* name;
    // Ends the level first with this reason, or leaves it running (pause screen).
    std::optional<EndGameReason> end;
    std::vector<const char*> presses;  // HUD controls, in order
    const char* scene;
    // When null, neither the level's name nor `difficulty` is checked.
    const char* level;  // the level launched next, or null
    int difficulty;
    bool sandwichesEasyWon;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Each case starts from Sandwiches at difficulty 0. A win therefore leads on to difficulty 1 of
// the same category, and only the won cases expect difficulty 0 to be saved as beaten.
const Case cases[] = {
    {"PauseToMainMenu",
     std::nullopt,
     {"PauseButton", "MainMenuButton"},
     "MainMenu",
     nullptr,
     0,
     false},
    {"PauseRestart",
     std::nullopt,
     {"PauseButton", "RestartButton"},
     "GameScene",
     nullptr,
     0,
     false},
    {"WonToMainMenu",
     EndGameReason::customersServed,
     {"MainMenuButton"},
     "MainMenu",
     nullptr,
     0,
     true},
    {"WonToNextLevel",
     EndGameReason::customersServed,
     {"NextLevelButton"},
     "GameScene",
     "Sandwiches",
     1,
     true},
    {"LostRestart", EndGameReason::timeOver, {"RestartButton"}, "GameScene", nullptr, 0, false},
};

class LevelControlsTest : public menutest::MainMenuTest,
                          public ::testing::WithParamInterface<Case> {
protected:
    // Checks before each step, so a condition that already holds costs no frame. Running out of
    // frames is not reported here; callers assert the outcome themselves.
    void StepUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) {
            Step();
        }
    }
};

TEST_P(LevelControlsTest, EachControlLeadsToARealScene) {
    const Case& c = GetParam();
    // Drinks is won at difficulties 0, 1 and 2 before the menu opens, so that the next card,
    // Sandwiches, can be played.
    for (int d = 0; d < 3; ++d) {
        Win("Drinks", d);
    }
    Open(menutest::Catalogue({"Drinks", "Sandwiches", "Breakfasts"}));
    TapCard(1);
    TapRow(0);
    StepUntil([&] { return engine.ActiveSceneName() == "GameScene" && LevelController::instance; });
    ASSERT_EQ(engine.ActiveSceneName(), "GameScene");
    // Kept to tell a new level from the old one: a restart goes from GameScene to GameScene, where
    // the scene's name alone would match at once.
    const engine::Ref<LevelController> first = LevelController::instance;
    Step(60);
    if (c.end) {
        LevelController::EndGame(*c.end);
        Step(2);
        ASSERT_TRUE(ShiftSight::EndScreenShown());
    }
    // Clears any settings left from the menu's launch, so they cannot pass for something the
    // pressed control set.
    LevelController::toLoadLevelSettings.reset();
    for (const char* control : c.presses) {
        // Looked up anew for each press, since a control such as the pause screen's MainMenuButton
        // is wanted only after PauseButton has been pressed.
        engine::Object* shown = ShiftSight::HudControl(control);
        ASSERT_NE(shown, nullptr) << control;
        screentest::Click(engine, screentest::ScreenCentre(*shown));
        Step(2);
    }
    StepUntil([&] {
        return engine.ActiveSceneName() == c.scene &&
               (c.scene != std::string("GameScene") ||
                (LevelController::instance && LevelController::instance != first));
    });
    ASSERT_EQ(engine.ActiveSceneName(), c.scene);
    Step(30);
    // Time must run at normal speed again, even when the way out led through the pause screen.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    if (c.level != nullptr) {
        ASSERT_NE(LevelController::currentLevelSettings, nullptr);
        EXPECT_EQ(LevelController::currentLevelSettings->levelName, c.level);
        EXPECT_EQ(LevelController::currentLevelSettings->difficulty, c.difficulty);
    }
    EXPECT_EQ(SaveManager::CatagoryBeaten("Sandwiches", 0), c.sandwichesEasyWon);
    if (c.scene == std::string("MainMenu")) {
        // The card's first check must agree with the save as soon as the menu is back.
        EXPECT_EQ(menutest::Shown(Card(1).lvl1Check.Get()), c.sandwichesEasyWon);
    } else {
        EXPECT_FALSE(PauseManager::paused());
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, LevelControlsTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
