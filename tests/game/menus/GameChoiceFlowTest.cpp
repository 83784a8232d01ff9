// The game choice's buttons lead somewhere real: the learn-menu and pairing games into the
// main menu in their modes, table setting to a "coming soon" notice while its scene is missing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/menus/MainMenuSupport.h"
#include "game/menus/TransitionManager.h"

namespace {

class GameChoiceFlowTest : public menutest::MainMenuTest {
protected:
    void SetUp() override {
        MainMenuTest::SetUp();
        // Pairs in the second category only, so the two modes show different cards.
        MealManager::allCatagories =
            menutest::Catalogue({"Drinks", "Sandwiches", "Breakfasts"}, {"Sandwiches"});
        engine.LoadScene("GameModeSelection");
        Step(2);
        ASSERT_EQ(engine.ActiveSceneName(), "GameModeSelection");
    }
};

struct Case {
    const char* name;
    const char* button;
    GameMode mode;
    const char* firstCard;
    std::size_t cards;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const Case cases[] = {
    {"LearnTheMenu", "LearnMenuButton", GameMode::learnMenu, "Drinks", 4},
    {"Pairings", "PairingButton", GameMode::pairWith, "Sandwiches", 1},
};

class GameChoiceToMenuTest : public GameChoiceFlowTest,
                             public ::testing::WithParamInterface<Case> {};

TEST_P(GameChoiceToMenuTest, TheButtonOpensTheMainMenuInItsMode) {
    MainMenuManager::gameMode =
        GetParam().mode == GameMode::learnMenu ? GameMode::pairWith : GameMode::learnMenu;
    screentest::ClickControl(engine, GetParam().button);
    Step(2);
    ASSERT_EQ(engine.ActiveSceneName(), "MainMenu");
    EXPECT_EQ(MainMenuManager::gameMode, GetParam().mode);
    ASSERT_EQ(Menu().cells.size(), GetParam().cards);
    EXPECT_EQ(Card(0).catagoryName->text, GetParam().firstCard);
}

INSTANTIATE_TEST_SUITE_P(Games, GameChoiceToMenuTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameChoiceFlowTest, TableSettingIsComingSoonUntilItsSceneExists) {
    ASSERT_FALSE(engine.HasScene("TableMakingScene"));
    EXPECT_EQ(screentest::ShownControl(engine, "ComingSoon"), nullptr);
    screentest::ClickControl(engine, "TableSettingButton");
    Step();
    EXPECT_EQ(engine.ActiveSceneName(), "GameModeSelection");
    engine::Object* notice = screentest::FindControl(engine, "ComingSoon");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetComponentInChildren<engine::Text>()->text,
              LocalizationManager::GetLocalizedString("comingSoon"));
    // It goes by itself, and the other games stay open meanwhile.
    Step(200);
    EXPECT_EQ(screentest::ShownControl(engine, "ComingSoon"), nullptr);
    screentest::ClickControl(engine, "LearnMenuButton");
    Step();
    EXPECT_EQ(engine.ActiveSceneName(), "MainMenu");
}

class MainMenuTexts : public testsupport::EngineTest {};

// Every text the menu and the chooser show is written in each language, not left in English.
TEST_F(MainMenuTexts, EveryTextIsWrittenInBothLanguages) {
    screentest::ExpectWrittenInBothLanguages(
        {"pickCatagory", "noCatagoriesFound", "noCatagoriesFoundPairing", "difficultyQuiet",
         "difficultyBusy", "difficultyRush", "backToGameChoice", "comingSoon"});
}

}  // namespace
