// The menus' built-in player (attract mode): which level it goes for, and that it gets there
// from the game choice through the screen, as a person would.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/menus/MainMenuSupport.h"
#include "game/menus/autoplay/MenuPlayer.h"
#include "game/shift/LevelController.h"

namespace {

using menutest::MainMenuTest;

// The wins stored beforehand as level name and difficulty, then the card index and difficulty the
// player should choose.
struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> won;
    std::size_t card;
    int difficulty;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// In TheFirstGapFirst the win at difficulty 2 has already opened Sandwiches, yet the answer is
// card 0, difficulty 1, because the search takes gaps in card order. With all six levels won there
// is no gap, and the answer is the last card at difficulty 2.
const Case cases[] = {
    {"FreshProgressPlaysTheTutorial", {}, 0, 0},
    {"NextDifficultyOfTheSameCard", {{"Drinks", 0}}, 0, 1},
    {"AfterRushHourTheNextCard", {{"Drinks", 0}, {"Drinks", 1}, {"Drinks", 2}}, 1, 0},
    // A level won out of order (by unlocking) is skipped, the first gap is played.
    {"TheFirstGapFirst", {{"Drinks", 0}, {"Drinks", 2}}, 0, 1},
    {"EverythingWonReplaysTheLastRushHour",
     {{"Drinks", 0},
      {"Drinks", 1},
      {"Drinks", 2},
      {"Sandwiches", 0},
      {"Sandwiches", 1},
      {"Sandwiches", 2}},
     1,
     2},
};

class MenuPlayerChoiceTest : public MainMenuTest, public ::testing::WithParamInterface<Case> {};

TEST_P(MenuPlayerChoiceTest, GoesForTheFirstOpenLevelNotYetWon) {
    for (const auto& [level, difficulty] : GetParam().won) {
        Win(level, difficulty);
    }
    Open(menutest::Catalogue({"Drinks", "Sandwiches"}));
    const MenuPlayer::Choice choice = MenuPlayer::NextLevel();
    ASSERT_NE(choice.cell, nullptr);
    // Compares addresses: the choice has to point at the menu's own cell, not at an equal copy.
    EXPECT_EQ(choice.cell, &Card(GetParam().card));
    EXPECT_EQ(choice.difficulty, GetParam().difficulty);
}

INSTANTIATE_TEST_SUITE_P(Progress, MenuPlayerChoiceTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// From the game choice to the level's launch, with a player in every scene as the autoplay
// option puts one there.
class MenuPlayerRunTest : public MainMenuTest {
protected:
    // Stops at the first frame on which launch settings exist. The caller has to clear
    // toLoadLevelSettings beforehand, or the loop ends without a single step.
    void PlayUntilLaunched(int maxFrames) {
        engine::Ref<MenuPlayer> player;
        for (int i = 0; i < maxFrames && !LevelController::toLoadLevelSettings; ++i) {
            // The player goes away with its scene when another one loads, which empties the
            // reference, and the next pass puts a new player into the new scene. While it lives,
            // no second one is added.
            if (!player) {
                player = engine::Ref(engine.CreateObject("MenuPlayer").AddComponent<MenuPlayer>());
            }
            Step();
        }
    }
};

struct RunCase {
    const char* name;
    std::vector<std::string> catalogue;
    // With 6, A to F are won at all three difficulties, so G at difficulty 0 is the first level
    // left to play.
    std::size_t fullyWon;  // the first categories won at every difficulty
    const char* level;
    int difficulty;
};

void PrintTo(const RunCase& c, std::ostream* out) {
    *out << c.name;
}

const RunCase runCases[] = {
    {"FirstLevel", {"Drinks", "Sandwiches"}, 0, "Drinks", 0},
    {"ACardInView", {"Drinks", "Sandwiches", "Breakfasts"}, 1, "Sandwiches", 0},
    // The seventh card lies below the window: the player scrolls to it first.
    {"ACardBelowTheWindow", {"A", "B", "C", "D", "E", "F", "G", "H"}, 6, "G", 0},
};

class MenuPlayerRunCases : public MenuPlayerRunTest,
                           public ::testing::WithParamInterface<RunCase> {};

TEST_P(MenuPlayerRunCases, FromTheGameChoiceToTheLevelThroughTheScreen) {
    const RunCase& c = GetParam();
    for (std::size_t i = 0; i < c.fullyWon; ++i) {
        for (int d = 0; d < 3; ++d) {
            Win(c.catalogue[i], d);
        }
    }
    // Open is not used because it would go straight to the main menu. This run begins one screen
    // earlier, so the catalogue is set by hand before the scene loads.
    MealManager::allCatagories = menutest::Catalogue(c.catalogue);
    engine.LoadScene("GameModeSelection");
    Step(2);
    // Settings left over from before would otherwise count as a launch and end the run at once.
    LevelController::toLoadLevelSettings.reset();
    // At 60 frames a second this allows 30 seconds of play; if nothing has launched by then, the
    // assertion below fails.
    PlayUntilLaunched(60 * 30);
    ASSERT_NE(LevelController::toLoadLevelSettings, nullptr);
    EXPECT_EQ(LevelController::toLoadLevelSettings->levelName, c.level);
    EXPECT_EQ(LevelController::toLoadLevelSettings->difficulty, c.difficulty);
}

INSTANTIATE_TEST_SUITE_P(Progress, MenuPlayerRunCases, ::testing::ValuesIn(runCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct EndCase {
    const char* name;
    EndGameReason reason;
    const char* scene;
    // Read only for the row whose scene is "GameScene"; the 0 in the loss row is not checked.
    int nextDifficulty;  // of the level played next, when it is a level
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

// The level played is Sandwiches at difficulty 0. A win leads on to Sandwiches at difficulty 1,
// while a loss leads to the menu.
const EndCase endCases[] = {
    {"AWinGoesOnToTheNextLevel", EndGameReason::customersServed, "GameScene", 1},
    {"ALossGoesBackToTheMainMenu", EndGameReason::tooManyMistakes, "MainMenu", 0},
};

class MenuPlayerEndScreenTest : public MenuPlayerRunTest,
                                public ::testing::WithParamInterface<EndCase> {};

// Winning all of Drinks opens the second card, so the test can start Sandwiches at its first
// difficulty by hand. It then ends the level with the given reason and lets a built-in player find
// the way from the end screen.
TEST_P(MenuPlayerEndScreenTest, PressesNextLevelAfterAWinAndTheMainMenuOtherwise) {
    for (int d = 0; d < 3; ++d) {
        Win("Drinks", d);
    }
    Open(menutest::Catalogue({"Drinks", "Sandwiches"}));
    TapCard(1);
    TapRow(0);
    // Both conditions are needed: the scene must be the active one and its controller must exist
    // before EndGame can act on a running level.
    for (int i = 0;
         i < 600 && !(engine.ActiveSceneName() == "GameScene" && LevelController::instance); ++i) {
        Step();
    }
    ASSERT_TRUE(LevelController::instance);
    // Kept to tell the finished level's controller from the one of the level after it.
    const engine::Ref<LevelController> played = LevelController::instance;
    LevelController::EndGame(GetParam().reason);
    engine::Ref<MenuPlayer> player;
    for (int i = 0; i < 60 * 20; ++i) {
        // After a win the target scene has the same name as the one already open. Without this
        // check the loop below would stop on its first pass, before the player pressed anything. A
        // moment with no controller does not count as another level.
        const bool anotherLevel =
            LevelController::instance.Get() != nullptr && LevelController::instance != played;
        // The std::string makes this a comparison of text; two plain char pointers would be
        // compared by address.
        if (engine.ActiveSceneName() == GetParam().scene &&
            (GetParam().scene != std::string("GameScene") || anotherLevel)) {
            break;
        }
        // The first player is made inside the ended level, and a new one follows whenever a scene
        // change has removed it.
        if (!player) {
            player = engine::Ref(engine.CreateObject("MenuPlayer").AddComponent<MenuPlayer>());
        }
        Step();
    }
    // The loop also ends when its 20 seconds run out, so the scene has to be checked again here.
    ASSERT_EQ(engine.ActiveSceneName(), GetParam().scene);
    if (GetParam().scene == std::string("GameScene")) {
        ASSERT_NE(LevelController::currentLevelSettings, nullptr);
        EXPECT_EQ(LevelController::currentLevelSettings->levelName, "Sandwiches");
        EXPECT_EQ(LevelController::currentLevelSettings->difficulty, GetParam().nextDifficulty);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, MenuPlayerEndScreenTest, ::testing::ValuesIn(endCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
