// The main menu as a player meets it: cards that unlock one after the other, check marks and
// best tips read from the progress store in the menu's own mode, the chooser that slides in for
// an unlocked card only, and the rows that launch only the open difficulties.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/files/Files.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/MainMenuSupport.h"
#include "game/menus/TransitionManager.h"
#include "game/service/RecordingBridge.h"
#include "game/service/RememberedSignIn.h"
#include "game/shift/LevelController.h"

namespace {

using menutest::MainMenuTest;
using menutest::Shown;

struct UnlockCase {
    const char* name;
    std::vector<std::pair<std::string, int>> won;  // level names and difficulties won
    GameMode mode;
    // Per card: unlocked; per difficulty of the first two cards: check mark shown.
    std::vector<bool> unlocked;
    std::vector<bool> checks;  // card 0 then card 1, three each
};

void PrintTo(const UnlockCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<std::string> threeNames = {"Drinks", "Sandwiches", "Breakfasts"};

const UnlockCase unlockCases[] = {
    {"FreshProgress",
     {},
     GameMode::learnMenu,
     {true, false, false},
     {false, false, false, false, false, false}},
    {"EasyAndBusyAloneUnlockNothing",
     {{"Drinks", 0}, {"Drinks", 1}},
     GameMode::learnMenu,
     {true, false, false},
     {true, true, false, false, false, false}},
    {"RushHourUnlocksTheNextCard",
     {{"Drinks", 0}, {"Drinks", 1}, {"Drinks", 2}},
     GameMode::learnMenu,
     {true, true, false},
     {true, true, true, false, false, false}},
    // Only the card before counts: a won third card does not open the second.
    {"OnlyTheCardBeforeCounts",
     {{"Breakfasts", 2}},
     GameMode::learnMenu,
     {true, false, false},
     {false, false, false, false, false, false}},
    {"LearnWinsLeavePairingLocked",
     {{"Drinks", 0}, {"Drinks", 1}, {"Drinks", 2}},
     GameMode::pairWith,
     {true, false, false},
     {false, false, false, false, false, false}},
    {"PairingWinsAreReadUnderTheirOwnNames",
     {{"PairsWith: Drinks", 0}, {"PairsWith: Drinks", 2}},
     GameMode::pairWith,
     {true, true, false},
     {true, false, true, false, false, false}},
};

class MainMenuUnlockTest : public MainMenuTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(MainMenuUnlockTest, CardsLocksAndChecksFollowTheStoredWins) {
    const UnlockCase& c = GetParam();
    for (const auto& [level, difficulty] : c.won) {
        Win(level, difficulty);
    }
    // Every category has pairs, so both modes show the same first three cards.
    Open(menutest::Catalogue(threeNames, threeNames), c.mode);
    ASSERT_GE(Menu().cells.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("card " + std::to_string(i));
        EXPECT_EQ(Card(i).unlocked(), c.unlocked[i]);
        EXPECT_EQ(Shown(Card(i).lockedTint.Get()), !c.unlocked[i]);
        const float alpha = Card(i).imageDisplayer->colour.a;
        EXPECT_FLOAT_EQ(alpha, c.unlocked[i] ? 1.0f : 0.4f);
        if (!c.unlocked[i]) {
            // The tint lies over the name of a locked card.
            EXPECT_GT(Card(i).lockedTint->object().GetSiblingIndex(),
                      Card(i).catagoryName->object().GetSiblingIndex());
        }
    }
    for (std::size_t k = 0; k < 6; ++k) {
        const MainMenuCatagoryCell& card = Card(k / 3);
        const engine::Image* check[] = {card.lvl1Check.Get(), card.lvl2Check.Get(),
                                        card.lvl3Check.Get()};
        EXPECT_EQ(Shown(check[k % 3]), c.checks[k]) << "card " << k / 3 << " difficulty " << k % 3;
    }
    // A locked card's press opens nothing; the first card's always does.
    TapCard(1);
    EXPECT_EQ(ChooserFor(1), c.unlocked[1]);
    Chooser().Hide();
    Step(settleFrames);
    TapCard(0);
    EXPECT_TRUE(ChooserFor(0));
}

INSTANTIATE_TEST_SUITE_P(Progress, MainMenuUnlockTest, ::testing::ValuesIn(unlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RowCase {
    const char* name;
    std::vector<std::pair<int, float>> won;  // difficulties of the first card, with their tips
    bool open[3];
    const char* tips[3];  // null: no tips shown
};

void PrintTo(const RowCase& c, std::ostream* out) {
    *out << c.name;
}

const RowCase rowCases[] = {
    {"Fresh", {}, {true, false, false}, {nullptr, nullptr, nullptr}},
    // A tip of 0, as unlocking everything stores, still counts as won.
    {"TipOfZeroCounts", {{0, 0.0f}}, {true, true, false}, {"0$", nullptr, nullptr}},
    {"TipsAreWhole", {{0, 12.6f}, {1, 7.4f}}, {true, true, true}, {"13$", "7$", nullptr}},
    {"AllWon", {{0, 3.0f}, {1, 4.0f}, {2, 5.0f}}, {true, true, true}, {"3$", "4$", "5$"}},
};

class ChooserRowsTest : public MainMenuTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(ChooserRowsTest, RowsShowLocksChecksAndBestTips) {
    const RowCase& c = GetParam();
    for (const auto& [difficulty, tip] : c.won) {
        Win("Drinks", difficulty, tip);
    }
    Open(menutest::Catalogue(threeNames));
    TapCard(0);
    ASSERT_TRUE(ChooserFor(0));
    EXPECT_EQ(Chooser().catagoryName->text, "Drinks");
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE("difficulty " + std::to_string(d));
        MainMenuDifficultyButtonChoice& row = Row(d);
        EXPECT_EQ(row.waiter->interactable(), c.open[d]);
        EXPECT_EQ(row.lockVisual->activeInHierarchy(), !c.open[d]);
        EXPECT_EQ(row.masteredCheck->activeInHierarchy(), c.tips[d] != nullptr);
        EXPECT_EQ(Shown(row.tipsAmount.Get()), c.tips[d] != nullptr);
        if (c.tips[d] != nullptr) {
            EXPECT_EQ(row.tipsAmount->text, c.tips[d]);
        }
        EXPECT_EQ(row.difficultyText->colour,
                  c.open[d] ? row.openTextColour : row.lockedTextColour);
    }
}

INSTANTIATE_TEST_SUITE_P(Progress, ChooserRowsTest, ::testing::ValuesIn(rowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The chooser shows the tips of the card chosen last, not of the one before.
TEST_F(MainMenuTest, ChoosingAnotherCardShowsItsOwnTips) {
    for (int d = 0; d < 3; ++d) {
        Win("Drinks", d, 0.0f);
    }
    Win("Sandwiches", 0, 21.0f);
    Open(menutest::Catalogue(threeNames));
    TapCard(0);
    ASSERT_TRUE(ChooserFor(0));
    EXPECT_EQ(Row(0).tipsAmount->text, "0$");
    Chooser().Hide();
    Step(settleFrames);
    TapCard(1);
    ASSERT_TRUE(ChooserFor(1));
    EXPECT_EQ(Chooser().catagoryName->text, "Sandwiches");
    EXPECT_EQ(Row(0).tipsAmount->text, "21$");
    EXPECT_FALSE(Shown(Row(1).tipsAmount.Get()));
}

// Pairing mode leaves out categories without pairs (they do not count for unlocking either)
// and titles the chooser with the plain name.
TEST_F(MainMenuTest, PairingModeShowsOnlyCategoriesWithPairs) {
    for (int d = 0; d < 3; ++d) {
        Win("PairsWith: Sandwiches", d);
    }
    Open(menutest::Catalogue(threeNames, {"Sandwiches", "Breakfasts"}), GameMode::pairWith);
    ASSERT_EQ(Menu().cells.size(), 2u);
    EXPECT_EQ(Card(0).catagoryName->text, "Sandwiches");
    EXPECT_EQ(Card(0).representingCatagoryName(), "PairsWith: Sandwiches");
    EXPECT_TRUE(Card(1).unlocked());
    TapCard(1);
    ASSERT_TRUE(ChooserFor(1));
    EXPECT_EQ(Chooser().catagoryName->text, "Breakfasts");
}

TEST_F(MainMenuTest, FiveCategoriesMakeThreeRowsWithTheLastOnTheLeft) {
    Open(menutest::Catalogue({"A", "B", "C", "D", "E"}));
    ASSERT_EQ(Menu().cells.size(), 5u);
    const engine::RectTransform& prototype =
        engine::RectTransform::Of(Menu().prototypeCell->object());
    const glm::vec2 p = prototype.anchoredPosition();
    const glm::vec2 size = prototype.rect().size();
    const float step = 2.0f * (std::abs(p.x) - size.x * 0.5f) + size.y;
    const glm::vec2 expected[] = {
        {p.x, p.y}, {-p.x, p.y}, {p.x, p.y - step}, {-p.x, p.y - step}, {p.x, p.y - 2.0f * step}};
    for (std::size_t i = 0; i < 5; ++i) {
        const glm::vec2 at = engine::RectTransform::Of(Card(i).object()).anchoredPosition();
        EXPECT_FLOAT_EQ(at.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(at.y, expected[i].y) << i;
        EXPECT_EQ(Card(i).index, static_cast<int>(i));
    }
    // The gap between rows is the gap between the columns.
    EXPECT_FLOAT_EQ(step - size.y, 2.0f * std::abs(p.x) - size.x);
    EXPECT_FLOAT_EQ(Menu().GetContentsHeight(), 3.0f * step - p.y);
    EXPECT_FLOAT_EQ(engine::RectTransform::Of(Menu().contents->object()).sizeDelta().y,
                    3.0f * step - p.y);
    EXPECT_FALSE(Menu().prototypeCell->object().activeSelf());
}

struct EmptyCase {
    const char* name;
    GameMode mode;
    const char* key;
};

void PrintTo(const EmptyCase& c, std::ostream* out) {
    *out << c.name;
}

const EmptyCase emptyCases[] = {
    {"EmptyCatalogue", GameMode::learnMenu, "noCatagoriesFound"},
    {"NothingPairs", GameMode::pairWith, "noCatagoriesFoundPairing"},
};

class EmptyMenuTest : public MainMenuTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyMenuTest, TheLabelSaysThatThereIsNothingToShow) {
    const EmptyCase& c = GetParam();
    Open(c.mode == GameMode::learnMenu ? menutest::Catalogue({}) : menutest::Catalogue(threeNames),
         c.mode);
    EXPECT_TRUE(Menu().cells.empty());
    engine::Object* label = screentest::FindControl(engine, "PickCatagory");
    ASSERT_NE(label, nullptr);
    const std::string shown = label->GetComponent<engine::Text>()->text;
    EXPECT_EQ(shown, LocalizationManager::GetLocalizedString(c.key));
    EXPECT_FALSE(shown.starts_with(LocalizationManager::missingKeyText)) << shown;
}

INSTANTIATE_TEST_SUITE_P(Catalogues, EmptyMenuTest, ::testing::ValuesIn(emptyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The highlight sits over the chosen card, the chosen row scrolls to the top, and both go when
// the chooser closes; the slide takes about a third of a second.
TEST_F(MainMenuTest, TheHighlightAndTheScrollFollowTheChosenCard) {
    for (const char* name : {"A", "B", "C"}) {
        for (int d = 0; d < 3; ++d) {
            Win(name, d);
        }
    }
    // Four rows: enough to scroll the second one to the top.
    Open(menutest::Catalogue({"A", "B", "C", "D", "E", "F", "G", "H"}));
    engine::Object& highlight = Menu().selectionHighlight->object();
    EXPECT_FALSE(highlight.activeInHierarchy());

    screentest::Click(engine, screentest::ScreenCentre(Card(3).object()));
    // Not there yet a fifth of a second after the press; at rest after half a second.
    Step(12);
    EXPECT_GT(Chooser().viewAlong, 0.0f);
    EXPECT_LT(Chooser().viewAlong, 1.0f);
    Step(18);
    EXPECT_FLOAT_EQ(Chooser().viewAlong, 1.0f);
    EXPECT_FLOAT_EQ(engine::RectTransform::Of(Chooser().object()).anchoredPosition().y,
                    Chooser().startYPos);
    ASSERT_TRUE(ChooserFor(3));
    EXPECT_TRUE(highlight.activeInHierarchy());
    EXPECT_EQ(engine::RectTransform::Of(highlight).anchoredPosition(),
              engine::RectTransform::Of(Card(3).object()).anchoredPosition());
    // Card 3 is in the second row: the content moved up by one row step.
    const float rowY = engine::RectTransform::Of(Card(3).object()).anchoredPosition().y;
    const float topY = engine::RectTransform::Of(Card(0).object()).anchoredPosition().y;
    EXPECT_NEAR(engine::RectTransform::Of(Menu().contents->object()).anchoredPosition().y,
                topY - rowY, 0.5f);

    screentest::ClickControl(engine, "CloseButton");
    Step(settleFrames);
    EXPECT_FALSE(highlight.activeInHierarchy());
    EXPECT_FALSE(Menu().contents->enabled());
    EXPECT_FLOAT_EQ(Chooser().viewAlong, 0.0f);
    EXPECT_FLOAT_EQ(engine::RectTransform::Of(Chooser().object()).anchoredPosition().y, 0.0f);
}

struct LaunchCase {
    const char* name;
    std::size_t card;
    int difficulty;
    const char* scene;  // null: the press launches nothing
    int customers;
};

void PrintTo(const LaunchCase& c, std::ostream* out) {
    *out << c.name;
}

const LaunchCase launchCases[] = {
    {"FirstCardEasyIsTheTutorial", 0, 0, "Tutorial", 1},
    {"SecondCardEasy", 1, 0, "GameScene", 3},
    {"SecondCardBusy", 1, 1, "GameScene", 5},
    {"LockedRushHour", 1, 2, nullptr, 0},
};

class LaunchTest : public MainMenuTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchTest, AnOpenRowLaunchesItsLevelAndALockedOneNothing) {
    const LaunchCase& c = GetParam();
    for (int d = 0; d < 3; ++d) {
        Win("Drinks", d);
    }
    Win("Sandwiches", 0);
    Open(menutest::Catalogue(threeNames));
    LevelController::toLoadLevelSettings.reset();
    TapCard(c.card);
    ASSERT_TRUE(ChooserFor(c.card));
    TapRow(c.difficulty);
    if (c.scene == nullptr) {
        EXPECT_EQ(LevelController::toLoadLevelSettings, nullptr);
        EXPECT_FALSE(TransitionManager::transitioning);
        Step(60);
        EXPECT_EQ(engine.ActiveSceneName(), "MainMenu");
        return;
    }
    ASSERT_NE(LevelController::toLoadLevelSettings, nullptr);
    EXPECT_EQ(LevelController::toLoadLevelSettings->levelName, threeNames[c.card]);
    EXPECT_EQ(LevelController::toLoadLevelSettings->difficulty, c.difficulty);
    EXPECT_EQ(LevelController::toLoadLevelSettings->numberOfCustomers, c.customers);
    for (int i = 0; i < 240 && engine.ActiveSceneName() == "MainMenu"; ++i) {
        Step();
    }
    EXPECT_EQ(engine.ActiveSceneName(), c.scene);
}

INSTANTIATE_TEST_SUITE_P(Rows, LaunchTest, ::testing::ValuesIn(launchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Until the pairing quiz exists its levels are "coming soon"; the notice goes by itself.
TEST_F(MainMenuTest, APairingLevelIsComingSoon) {
    ASSERT_FALSE(engine.HasScene("PairedWith"));
    Open(menutest::Catalogue(threeNames, threeNames), GameMode::pairWith);
    TapCard(0);
    ASSERT_TRUE(ChooserFor(0));
    TapRow(0);
    engine::Object* notice = screentest::FindControl(engine, "ComingSoon");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetComponentInChildren<engine::Text>()->text,
              LocalizationManager::GetLocalizedString("comingSoon"));
    EXPECT_FALSE(TransitionManager::transitioning);
    Step(200);
    EXPECT_EQ(engine.ActiveSceneName(), "MainMenu");
    EXPECT_EQ(screentest::ShownControl(engine, "ComingSoon"), nullptr);
}

TEST_F(MainMenuTest, BackLeadsToTheGameChoice) {
    Open(menutest::Catalogue(threeNames));
    screentest::ClickControl(engine, "BackButton");
    Step();
    EXPECT_EQ(engine.ActiveSceneName(), "GameModeSelection");
}

TEST_F(MainMenuTest, ExitHandsTheScreenToTheHost) {
    testsupport::RecordingHost host;
    Open(menutest::Catalogue(threeNames));
    screentest::ClickControl(engine, "ExitButton");
    Step();
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_EQ(host->calls[0].method, "showHostMainWindow");
    EXPECT_EQ(engine.ActiveSceneName(), "MainMenu");
}

// The menu's "clear cookies" forgets the kept sign-in as the developer panel's does: with only
// the cookie store emptied, the next start would sign in again from the kept file.
TEST_F(MainMenuTest, ClearingCookiesForgetsTheRememberedSignIn) {
    const std::string cookieFile =
        engine.dataPath() + "/" + std::string(RememberedSignIn::cookieFileName);
    std::ofstream(cookieFile) << "127.0.0.1\tFALSE\t/\tFALSE\t4102444800\tsession\tabc123\n";
    ASSERT_TRUE(engine::Files::Exists(cookieFile));
    Open(menutest::Catalogue(threeNames));
    Menu().ClearCookies();
    EXPECT_FALSE(engine::Files::Exists(cookieFile));
    EXPECT_FALSE(RememberedSignIn::Restore());
}

// Unlocking everything (the developer panel's control) leads to the game choice and back in the
// menu every card is open, every difficulty checked with a best tip of 0.
TEST_F(MainMenuTest, AfterUnlockingAllEveryCardAndDifficultyIsOpen) {
    Open(menutest::Catalogue(threeNames));
    Menu().UnlockAllLevels();
    Step();
    ASSERT_EQ(engine.ActiveSceneName(), "GameModeSelection");
    screentest::ClickControl(engine, "LearnMenuButton");
    Step(3);
    ASSERT_EQ(engine.ActiveSceneName(), "MainMenu");
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Card(i).unlocked());
        EXPECT_TRUE(Shown(Card(i).lvl3Check.Get()));
    }
    TapCard(2);
    ASSERT_TRUE(ChooserFor(2));
    for (int d = 0; d < 3; ++d) {
        EXPECT_TRUE(Row(d).waiter->interactable()) << d;
        EXPECT_EQ(Row(d).tipsAmount->text, "0$") << d;
    }
}

}  // namespace
