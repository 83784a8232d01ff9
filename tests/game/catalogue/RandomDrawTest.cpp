/*
 * Checks how MealManager draws random meals: GetRandomMeal through the weights of the current
 * level's categories, and GetRandomNotPairOf by repeated attempts over the whole catalogue. The
 * tests place a level or a catalogue in static state, seed engine::Random, work out the expected
 * result from a draw of their own, then seed again and compare the meal returned. Since both sides
 * share one generator, the tests also pin the bounds of the draws and how many a call uses up.
 * Other tests measure shares over thousands of draws instead.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CatalogueTestSupport.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "game/catalogue/LevelSettings.h"
#include "game/catalogue/MealManager.h"
#include "game/shift/LevelController.h"
#include "support/EngineFixture.h"

namespace {

using cataloguetest::CataloguedMeal;
using cataloguetest::DocumentMeal;
using cataloguetest::MakeCatagory;
using cataloguetest::NamedMeal;

// Categories of one meal each, so a drawn meal tells its category.
class RandomDrawTest : public testsupport::EngineTest {
protected:
    // Builds category "C0", "C1" and so on, one for each weight in order, so index i in the
    // results belongs to weights[i]. The settings are installed as the current level before
    // ReIntialize is called on them.
    void PlayLevelWithWeights(const std::vector<float>& weights) {
        std::vector<std::shared_ptr<Catagory>> catagories;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            const std::string name = "C" + std::to_string(i);
            catagories.push_back(MakeCatagory(name, {NamedMeal("meal of " + name)}, weights[i]));
        }
        LevelController::currentLevelSettings = std::make_shared<LevelSettings>(
            GameMode::learnMenu, "Level", 1, std::move(catagories), 200.0f, 3);
        LevelController::currentLevelSettings->ReIntialize();
    }

    // Index of the level category the meal belongs to.
    int DrawnCatagory() {
        // Each call advances the shared generator, so a test that predicts the result has to seed
        // immediately before calling.
        const auto meal = MealManager::GetRandomMeal();
        const auto& catagories = LevelController::currentLevelSettings->catagories;
        for (std::size_t i = 0; i < catagories.size(); ++i) {
            // Compares shared pointers, not names, and looks only at the first item, which is
            // enough because PlayLevelWithWeights puts exactly one meal in each category.
            if (catagories[i]->menuItems[0] == meal) {
                return static_cast<int>(i);
            }
        }
        ADD_FAILURE() << "the meal is of no level category";
        return -1;
    }

    // Each hit adds 1/draws, so the shares sum to about 1. A category that is never hit keeps its
    // initial 0.0 untouched, which is why tests may compare that share exactly.
    std::vector<double> Shares(int draws) {
        std::vector<double> shares(LevelController::currentLevelSettings->catagories.size());
        for (int i = 0; i < draws; ++i) {
            shares[static_cast<std::size_t>(DrawnCatagory())] += 1.0 / draws;
        }
        return shares;
    }
};

TEST_F(RandomDrawTest, WeightedDrawMapsTheRealDrawOntoCumulativeWeights) {
    // The cumulative bounds are 1, 2 and 4: r = 0.5 gives category 0, r = 1.5 gives category 1,
    // and r = 3 gives category 2. A value exactly on a bound belongs to the category above it.
    PlayLevelWithWeights({1.0f, 1.0f, 2.0f});
    for (std::uint32_t seed = 0; seed < 500; ++seed) {
        engine::Random::InitState(seed);
        const float r = engine::Random::Range(0.0f, 4.0f);
        const int expected = r < 1.0f ? 0 : (r < 2.0f ? 1 : 2);
        // Rewinds the generator; otherwise the draw would use the number after r and the
        // expectation would not apply to it.
        engine::Random::InitState(seed);
        EXPECT_EQ(DrawnCatagory(), expected) << "r = " << r;
    }
}

TEST_F(RandomDrawTest, WeightsOneOneTwoGiveTheLastCategoryHalfTheOrders) {
    PlayLevelWithWeights({1.0f, 1.0f, 2.0f});
    // With 10000 draws the standard deviation of a share is at most 0.005, so the tolerance of
    // 0.03 leaves at least six deviations of room.
    const auto shares = Shares(10000);
    EXPECT_NEAR(shares[0], 0.25, 0.03);
    EXPECT_NEAR(shares[1], 0.25, 0.03);
    EXPECT_NEAR(shares[2], 0.50, 0.03);
}

TEST_F(RandomDrawTest, CategoryOfWeightZeroAmongWeightedOnesIsNeverDrawn) {
    // The cumulative bounds are 1, 1 and 2, so the middle category covers an empty range.
    PlayLevelWithWeights({1.0f, 0.0f, 1.0f});
    EXPECT_EQ(Shares(2000)[1], 0.0);
}

struct UniformCase {
    std::vector<float> weights;
};

TEST_F(RandomDrawTest, TotalOfAtMostATenthDrawsCategoriesUniformly) {
    // The totals are 0, 0, 0.1 and 0.1. At or below the threshold the weights are ignored
    // altogether, so in the third case even the category of weight 0 is drawn for about half the
    // seeds.
    const UniformCase cases[] = {
        {{0.0f}},
        {{0.0f, 0.0f, 0.0f}},
        {{0.1f, 0.0f}},  // the total is not above the threshold
        {{0.05f, 0.0f, 0.05f}},
    };
    for (const UniformCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.weights));
        PlayLevelWithWeights(c.weights);
        const int count = static_cast<int>(c.weights.size());
        for (std::uint32_t seed = 0; seed < 100; ++seed) {
            engine::Random::InitState(seed);
            // The integer overload leaves out its upper bound, so the value is directly a category
            // index from 0 to count - 1.
            const int expected = engine::Random::Range(0, count);
            engine::Random::InitState(seed);
            EXPECT_EQ(DrawnCatagory(), expected);
        }
    }
}

TEST_F(RandomDrawTest, ZeroWeightsSpreadOrdersEvenly) {
    PlayLevelWithWeights({0.0f, 0.0f, 0.0f});
    for (double share : Shares(10000)) {
        EXPECT_NEAR(share, 1.0 / 3.0, 0.03);
    }
}

TEST_F(RandomDrawTest, JustAboveATenthTheWeightsCount) {
    // The counterpart of the {0.1, 0} case above: with a total of 0.2 the weights apply again and
    // the second category disappears.
    PlayLevelWithWeights({0.2f, 0.0f});
    EXPECT_EQ(Shares(1000)[1], 0.0);
}

TEST_F(RandomDrawTest, NoLevelOrALevelWithoutCategoriesGivesNoMeal) {
    engine::LogCapture log;
    // Relies on the fixture starting without a current level.
    EXPECT_EQ(MealManager::GetRandomMeal(), nullptr);
    LevelController::currentLevelSettings = std::make_shared<LevelSettings>(
        GameMode::learnMenu, "Empty", 0, std::vector<std::shared_ptr<Catagory>>{}, 60.0f, 5);
    EXPECT_EQ(MealManager::GetRandomMeal(), nullptr);
    EXPECT_TRUE(log.ContainsError("GetRandomMeal"));
}

// Catalogue A = [a1, a2], B = [b1, b2]; counted before any other read of the meal count.
class NotPairTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        MealManager::allCatagories = {MakeCatagory("A", {a1, a2}), MakeCatagory("B", {b1, b2})};
        // The tables in ExpectMapping assume a draw from 0 to 3, so a different meal count would
        // make them meaningless; the assertion stops the test before that.
        ASSERT_EQ(MealManager::numberOfMeals(), 4);
    }

    // The candidate for each value of the one integer draw of a first attempt.
    void ExpectMapping(const std::shared_ptr<Meal>& meal,
                       const std::map<int, std::shared_ptr<Meal>>& byDraw) {
        // Records which draw values came up, so that a table entry reached by no seed fails the
        // test instead of going unchecked.
        std::map<int, int> seen;
        for (std::uint32_t seed = 0; seed < 200; ++seed) {
            engine::Random::InitState(seed);
            const int r = engine::Random::Range(0, 4);
            engine::Random::InitState(seed);
            EXPECT_EQ(MealManager::GetRandomNotPairOf(meal), byDraw.at(r)) << "r = " << r;
            ++seen[r];
        }
        EXPECT_EQ(seen.size(), 4u) << "every draw value was tried";
    }

    // Created before SetUp runs and shared with the catalogue, so the expectations compare meal
    // identity and not names.
    std::shared_ptr<Meal> a1 = NamedMeal("a1");
    std::shared_ptr<Meal> a2 = NamedMeal("a2");
    std::shared_ptr<Meal> b1 = NamedMeal("b1");
    std::shared_ptr<Meal> b2 = NamedMeal("b2");
};

TEST_F(NotPairTest, DrawCountsDownFromTheEndOfTheCategoryItLandsIn) {
    // "Plain" pairs with nothing, so the first candidate is taken. Draw 0 lands in A and gives its
    // last meal a2, draw 1 gives a1. Draw 2 passes the two meals of A and leaves 0 for B, which
    // gives b2; draw 3 gives b1.
    ExpectMapping(DocumentMeal("Plain", {}), {{0, a2}, {1, a1}, {2, b2}, {3, b1}});
}

TEST_F(NotPairTest, APairedCandidateHandsOverToTheLastMealOfTheNextCategory) {
    // Draws 0 and 1 land on a2 and a1, both paired, so each moves on to b2, the end of B, without
    // a new draw. In the second table only draw 0 is handed over, since a1 is acceptable.
    ExpectMapping(DocumentMeal("Likes A", {"a1", "a2"}), {{0, b2}, {1, b2}, {2, b2}, {3, b1}});
    ExpectMapping(DocumentMeal("Likes a2", {"a2"}), {{0, b2}, {1, a1}, {2, b2}, {3, b1}});
}

TEST_F(NotPairTest, AMealPairingWithEverythingComesBackAfterExactlyOneHundredDraws) {
    auto greedy = DocumentMeal("Greedy", {"a1", "a2", "b1", "b2"});
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        engine::Random::InitState(seed);
        EXPECT_EQ(MealManager::GetRandomNotPairOf(greedy), greedy);
        // The next number after the call reveals how far the generator moved. The wide range makes
        // an accidental match with another position unlikely.
        const int after = engine::Random::Range(0, 1 << 30);

        engine::Random::InitState(seed);
        for (int draw = 0; draw < 100; ++draw) {
            (void)engine::Random::Range(0, 4);
        }
        EXPECT_EQ(after, engine::Random::Range(0, 1 << 30)) << "one draw per attempt, 100 in all";
    }
}

TEST_F(NotPairTest, AMealPairingWithEveryOtherMealGetsItselfBack) {
    auto greedy = DocumentMeal("a3", {"a1", "a2", "b1", "b2"});
    // The meal is now part of the catalogue. Whether it is drawn as its own candidate or handed
    // back when the attempts run out, the result is the same pointer, so no seeding is needed.
    MealManager::allCatagories[0]->menuItems.push_back(greedy);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(MealManager::GetRandomNotPairOf(greedy), greedy);
    }
}

TEST_F(NotPairTest, NoMealGivesNone) {
    engine::LogCapture log;
    EXPECT_EQ(MealManager::GetRandomNotPairOf(nullptr), nullptr);
    EXPECT_TRUE(log.ContainsError("GetRandomNotPairOf"));
}

using BuiltInNotPairTest = testsupport::EngineTest;

TEST_F(BuiltInNotPairTest, WrongAnswersForSandwichNeverPairWithIt) {
    auto sandwich = CataloguedMeal("Sandwich1");
    std::map<std::string, int> drawn;
    for (int i = 0; i < 2000; ++i) {
        auto wrong = MealManager::GetRandomNotPairOf(sandwich);
        ASSERT_NE(wrong, nullptr);
        EXPECT_FALSE(sandwich->IsPair(*wrong)) << wrong->name;
        // Looking the name up again and comparing pointers shows that the result is the
        // catalogue's own object and not a copy.
        EXPECT_EQ(wrong, CataloguedMeal(wrong->name)) << "a meal of the catalogue";
        ++drawn[wrong->name];
    }
    // The sandwich itself is among the possible answers, since it is not its own pair.
    EXPECT_EQ(drawn.size(), 5u) << "Tea, Ameriacno, Sandwich1, Breakfast1 and Desert1";
}

}  // namespace
