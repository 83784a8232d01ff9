/*
 * Finishes a level by name and difficulty and checks which level is launched next, in learn-menu
 * and in pairing mode. LoadNextLevel finds the category by name, then either raises the difficulty
 * up to 2 or moves on to a later category at difficulty 0. What happens at the end of the
 * catalogue differs between the modes. The later tests cover names that match by prefix and
 * categories whose stored position doesn't fit the current catalogue, which must replay the level
 * instead of reading past the list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CatalogueTestSupport.h"
#include "LevelLaunchFixture.h"
#include "engine/util/Log.h"
#include "game/catalogue/LevelSettings.h"
#include "game/catalogue/MealManager.h"
#include "game/service/CatagoryHolder.h"
#include "game/shift/LevelController.h"

namespace {

using cataloguetest::Catalogued;
using cataloguetest::LevelLaunchTest;

// The finished level and the one that must follow. The names are level names, so a pairing row has
// "PairsWith: " on both sides.
struct NextCase {
    std::string levelName;  // the finished level
    int difficulty;
    std::string nextName;
    int nextDifficulty;
    const char* scene;
};

// Adds the finished level to the launch fixture, so that a test gives only the level's name and
// difficulty.
class NextLevelTest : public LevelLaunchTest {
protected:
    // The end screen of a finished level: the shift plays it, then asks for the next one.
    void FinishLevel(const std::string& levelName, int difficulty) {
        // Must be set before LoadNextLevel, which for learn-menu levels takes the difficulty from
        // here. The mode is learnMenu even for names beginning with "PairsWith: ", so the pairing
        // rows also show that the name, not this mode, selects the kind of level.
        LevelController::currentLevelSettings =
            std::make_shared<LevelSettings>(GameMode::learnMenu, levelName, difficulty,
                                            std::vector<std::shared_ptr<Catagory>>{}, 200.0f, 3);
        MealManager::LoadNextLevel(levelName, difficulty);
    }

    void ExpectNext(const NextCase& c) {
        // The trace names the finished level, since the loops call this with many rows.
        SCOPED_TRACE(c.levelName + " at " + std::to_string(c.difficulty));
        FinishLevel(c.levelName, c.difficulty);
        const auto next = LevelController::toLoadLevelSettings;
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->levelName, c.nextName);
        EXPECT_EQ(next->difficulty, c.nextDifficulty);
        EXPECT_EQ(FinishTransition(), c.scene);
        // Cleared so that the next call can't mistake this level's settings for its own when
        // nothing is launched.
        LevelController::toLoadLevelSettings = nullptr;
    }
};

// Drinks shows both steps: 0 to 1 to 2 within the category, then Sandwiches at 0. Deserts at 2 has
// no successor and comes back at the same difficulty.
TEST_F(NextLevelTest, LearnMenuLevelsGoUpInDifficultyThenOnToTheNextCategory) {
    const NextCase cases[] = {
        {"Drinks", 0, "Drinks", 1, "GameScene"},
        {"Drinks", 1, "Drinks", 2, "GameScene"},
        {"Drinks", 2, "Sandwiches", 0, "GameScene"},
        {"Sandwiches", 2, "Breakfasts", 0, "GameScene"},
        {"Breakfasts", 2, "Deserts", 0, "GameScene"},
        {"Deserts", 1, "Deserts", 2, "GameScene"},
        // The last level of the catalogue replays itself.
        {"Deserts", 2, "Deserts", 2, "GameScene"},
    };
    for (const NextCase& c : cases) {
        ExpectNext(c);
    }
}

// Skipping applies only when moving on to another category: Drinks has no pairs but still goes
// from 0 to 1 itself, and only after 2 gives way to Sandwiches. At the end the pairing mode
// restarts its category at 0, where the learn-menu mode would replay difficulty 2.
TEST_F(NextLevelTest, PairingLevelsSkipCategoriesWithoutPairs) {
    const NextCase cases[] = {
        {"PairsWith: Drinks", 0, "PairsWith: Drinks", 1, "PairedWith"},
        {"PairsWith: Sandwiches", 1, "PairsWith: Sandwiches", 2, "PairedWith"},
        {"PairsWith: Drinks", 2, "PairsWith: Sandwiches", 0, "PairedWith"},
        {"PairsWith: Sandwiches", 2, "PairsWith: Breakfasts", 0, "PairedWith"},
        // No later category with pairs: difficulty 0 of the same category.
        {"PairsWith: Breakfasts", 2, "PairsWith: Breakfasts", 0, "PairedWith"},
        {"PairsWith: Deserts", 2, "PairsWith: Deserts", 0, "PairedWith"},
    };
    for (const NextCase& c : cases) {
        ExpectNext(c);
    }
}

TEST_F(NextLevelTest, LearnMenuFollowsTheDifficultyOfTheLevelBeingPlayed) {
    LevelController::currentLevelSettings = std::make_shared<LevelSettings>(
        GameMode::learnMenu, "Sandwiches", 2, std::vector<std::shared_ptr<Catagory>>{}, 330.0f, 7);
    // The argument says 0 but the level being played says 2, and the latter wins: the next level
    // is Breakfasts at 0. Going by the argument would have given Sandwiches at 1.
    MealManager::LoadNextLevel("Sandwiches", 0);
    ASSERT_NE(LevelController::toLoadLevelSettings, nullptr);
    EXPECT_EQ(LevelController::toLoadLevelSettings->levelName, "Breakfasts");
    EXPECT_EQ(LevelController::toLoadLevelSettings->difficulty, 0);
    FinishTransition();

    // Pairing levels follow the given difficulty.
    MealManager::LoadNextLevel("PairsWith: Sandwiches", 0);
    ASSERT_NE(LevelController::toLoadLevelSettings, nullptr);
    EXPECT_EQ(LevelController::toLoadLevelSettings->levelName, "PairsWith: Sandwiches");
    EXPECT_EQ(LevelController::toLoadLevelSettings->difficulty, 1);
    FinishTransition();
}

// With no current settings to read, the argument is the fallback: 1 leads to Drinks at 2, and the
// log records the missing level.
TEST_F(NextLevelTest, WithoutALevelBeingPlayedTheGivenDifficultyIsUsed) {
    engine::LogCapture log;
    MealManager::LoadNextLevel("Drinks", 1);
    ASSERT_NE(LevelController::toLoadLevelSettings, nullptr);
    EXPECT_EQ(LevelController::toLoadLevelSettings->levelName, "Drinks");
    EXPECT_EQ(LevelController::toLoadLevelSettings->difficulty, 2);
    EXPECT_TRUE(log.ContainsError("no level is being played"));
    FinishTransition();
}

TEST_F(NextLevelTest, AnUnknownLevelLaunchesNothing) {
    engine::LogCapture log;
    FinishLevel("Pizzas", 1);
    EXPECT_EQ(LevelController::toLoadLevelSettings, nullptr);
    EXPECT_FALSE(TransitionManager::transitioning);
    // An empty scene name means that no scene opened, which confirms that no request is waiting
    // behind the unset flag.
    EXPECT_EQ(FinishTransition(), "");
    EXPECT_TRUE(log.ContainsError("\"Pizzas\""));
}

// Below difficulty 2 a next level exists even for the last category, so only Deserts at 2 gives
// false.
TEST_F(NextLevelTest, NextLevelExistsExceptAfterTheLastCategoryAtDifficultyTwo) {
    struct ExistsCase {
        const char* catagory;
        int difficulty;
        bool exists;
    };
    const ExistsCase cases[] = {
        {"Drinks", 2, true},  {"Breakfasts", 2, true}, {"Deserts", 0, true},
        {"Deserts", 1, true}, {"Deserts", 2, false},
    };
    for (const ExistsCase& c : cases) {
        SCOPED_TRACE(std::string(c.catagory) + " at " + std::to_string(c.difficulty));
        EXPECT_EQ(Catalogued(c.catagory)->NextLevelExists(c.difficulty), c.exists);
    }
    // Being last is judged by object identity, not by name, so callers should ask the catalogue's
    // own category.
    EXPECT_TRUE(Catalogued("Deserts")->GetCopy()->NextLevelExists(2))
        << "a copy is not the last category of the catalogue";
}

// "Sand" finds Sandwiches, and from difficulty 2 the next category is Breakfasts. The new level
// carries the full category name, not the shortened text.
TEST_F(NextLevelTest, ANameFoundByPrefixContinuesFromThatCategory) {
    FinishLevel("Sand", 2);
    ASSERT_NE(LevelController::toLoadLevelSettings, nullptr);
    EXPECT_EQ(LevelController::toLoadLevelSettings->levelName, "Breakfasts");
    FinishTransition();
}

TEST_F(NextLevelTest, ANameThatBeginsAnEarlierCategoryContinuesFromItsOwnCategory) {
    using cataloguetest::MakeCatagory;
    using cataloguetest::NamedMeal;
    // Cola is on the Drinks menu, so the first two categories really have pairs once their names
    // are looked up, while Pasta has none.
    MealManager::allCatagories = {
        MakeCatagory("Pizza Classics", {NamedMeal("Diavola", {"Cola"})}),
        MakeCatagory("Pizza", {NamedMeal("Margherita", {"Cola"})}),
        MakeCatagory("Pasta", {NamedMeal("Carbonara")}),
        MakeCatagory("Drinks", {NamedMeal("Cola")}),
    };
    // If the first prefix match won, "Pizza" at 0 would continue as Pizza Classics at 1, and at 2
    // it would lead to Pizza instead of Pasta.
    const NextCase cases[] = {
        {"Pizza", 0, "Pizza", 1, "GameScene"},
        {"Pizza", 2, "Pasta", 0, "GameScene"},
        {"Pizza Classics", 2, "Pizza", 0, "GameScene"},
        {"PairsWith: Pizza", 1, "PairsWith: Pizza", 2, "PairedWith"},
        {"PairsWith: Pizza Classics", 2, "PairsWith: Pizza", 0, "PairedWith"},
    };
    for (const NextCase& c : cases) {
        ExpectNext(c);
    }
}

// The menu document may carry any position; none of them may reach past the catalogue.
TEST_F(NextLevelTest, APositionFromTheMenuDocumentOutsideTheCatalogueReplaysTheLevel) {
    // The catalogue below has two entries, at positions 0 and 1, so 2 is the first one past its
    // end. The largest int is there because adding one to it would overflow, and the negative
    // values because checking only the upper end would let them through.
    const std::string positions[] = {"2147483647", "-2147483648", "2", "-2"};
    for (const std::string& position : positions) {
        SCOPED_TRACE(position);
        // Made anew for each position, so an error logged for an earlier one can't satisfy the
        // check.
        engine::LogCapture log;
        std::string error;
        auto menu = CatagoryHolder::FromJson(
            R"({"catagories":[{"name":"Soups","menuItems":[{"name":"Borscht"}]},)"
            R"({"name":"Mains","allCatagoriesIndex":)" +
                position + R"(,"menuItems":[{"name":"Stew"}]}]})",
            &error);
        ASSERT_TRUE(menu) << error;
        MealManager::allCatagories = menu->catagories;

        // Only difficulty 2 needs the position to find a successor, so this is where it is
        // rejected and the level replayed.
        ExpectNext({"Mains", 2, "Mains", 2, "GameScene"});
        EXPECT_TRUE(log.ContainsError("\"Mains\" has a position from a replaced catalogue"));
        // From difficulty 1 the level moves up to 2 within Mains, which works whatever position
        // the document gave.
        ExpectNext({"Mains", 1, "Mains", 2, "GameScene"});
    }
}

TEST_F(NextLevelTest, ACategoryOfAReplacedCatalogueReachesNoFurtherThanTheNewOne) {
    engine::LogCapture log;
    auto deserts = Catalogued("Deserts");
    // Stores position 3 while the built-in catalogue is still in place. The replacement below has
    // one entry, which leaves that position out of range, and the local pointer keeps the old
    // category alive.
    deserts->CalculateIndex();
    ASSERT_EQ(deserts->allCatagoriesIndex, 3);
    MealManager::allCatagories = {
        cataloguetest::MakeCatagory("Soups", {cataloguetest::NamedMeal("Borscht", {"Bread"})})};

    // Called on the category itself, because a lookup by name would no longer find Deserts. It
    // replays at difficulty 2 with one category, where a position of 3 would otherwise ask for
    // earlier ones to mix in.
    deserts->LoadNextLevel(2);
    ASSERT_NE(LevelController::toLoadLevelSettings, nullptr);
    EXPECT_EQ(LevelController::toLoadLevelSettings->levelName, "Deserts");
    EXPECT_EQ(LevelController::toLoadLevelSettings->difficulty, 2);
    const auto& catagories = LevelController::toLoadLevelSettings->catagories;
    ASSERT_EQ(catagories.size(), 1u);
    EXPECT_EQ(catagories[0]->name, "Deserts") << "no category of the new catalogue mixed in";
    EXPECT_TRUE(log.ContainsError("\"Deserts\" has a position from a replaced catalogue"));
    FinishTransition();

    // The pairing route has its own search for a later category and must stop at the same bound,
    // staying on Deserts.
    deserts->LoadNextPairingLevel(2);
    ASSERT_NE(LevelController::toLoadLevelSettings, nullptr);
    EXPECT_EQ(LevelController::toLoadLevelSettings->levelName, "PairsWith: Deserts");
    FinishTransition();
}

}  // namespace
