/*
 * Checks that constructing LevelSettings only stores the given values, and that ReIntialize then
 * works out the totals from the category list. The derived fields stay at zero until that call,
 * and each call starts them afresh. A caller must therefore run ReIntialize after building the
 * settings and again after changing weights or categories.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CatalogueTestSupport.h"
#include "game/catalogue/LevelSettings.h"
#include "support/EngineFixture.h"

namespace {

using cataloguetest::Catalogued;
using cataloguetest::DocumentMeal;
using cataloguetest::MakeCatagory;
using cataloguetest::NamedMeal;
using cataloguetest::NamesOf;

using LevelSettingsTest = testsupport::EngineTest;

TEST_F(LevelSettingsTest, ConstructorStoresItsValuesAndLeavesDerivedFieldsAtZero) {
    auto drinks = Catalogued("Drinks");
    // A non-zero weight, so that the total of 0 checked below shows that the constructor doesn't
    // add anything up.
    drinks->apperanceFrequency = 3.0f;
    const LevelSettings settings(GameMode::pairWith, "PairsWith: Drinks", 2, {drinks}, 330.0f, 7);
    EXPECT_EQ(settings.gameMode, GameMode::pairWith);
    EXPECT_EQ(settings.levelName, "PairsWith: Drinks");
    EXPECT_EQ(settings.difficulty, 2);
    ASSERT_EQ(settings.catagories.size(), 1u);
    EXPECT_EQ(settings.catagories[0], drinks);
    EXPECT_EQ(settings.levelLength, 330.0f);
    EXPECT_EQ(settings.numberOfCustomers, 7);
    EXPECT_EQ(settings.totalCatagoryApperanceFrequency, 0.0f);
    EXPECT_EQ(settings.catagoriesWithPairData, 0);
    EXPECT_TRUE(settings.mealsWithPairs.empty());
    EXPECT_EQ(settings.numberOfMeals, 0);
}

TEST_F(LevelSettingsTest, ReIntializeSumsWeightsMealsAndPairsInCategoryOrder) {
    auto pairedA = DocumentMeal("A1", {"x"});
    auto pairedB = DocumentMeal("B2", {"y"});
    auto pairedB2 = DocumentMeal("B3", {"z"});
    auto a = MakeCatagory("A", {pairedA, NamedMeal("A2")}, 1.0f);
    auto none = MakeCatagory("None", {NamedMeal("N1")}, 0.5f);
    auto b = MakeCatagory("B", {NamedMeal("B1"), pairedB, pairedB2}, 2.0f);
    // The list is deliberately not alphabetical. In the order B, None, A the weights give 2 + 0.5
    // + 1 = 3.5, the meals 3 + 1 + 2 = 6, and the meals with pairs come out as B2, B3, A1. None
    // has no pairs and isn't counted among the two categories with pair data.
    LevelSettings settings(GameMode::learnMenu, "B", 2, {b, none, a}, 330.0f, 7);

    settings.ReIntialize();
    EXPECT_FLOAT_EQ(settings.totalCatagoryApperanceFrequency, 3.5f);
    EXPECT_EQ(settings.catagoriesWithPairData, 2);
    EXPECT_EQ(NamesOf(settings.mealsWithPairs), (std::vector<std::string>{"B2", "B3", "A1"}));
    EXPECT_EQ(settings.numberOfMeals, 6);

    // A restart reuses the settings: the fields are recomputed, not added up again.
    none->apperanceFrequency = 1.5f;
    // Only one weight rose by 1, so the total goes from 3.5 to 4.5; adding to the old total would
    // give 8.
    settings.ReIntialize();
    EXPECT_FLOAT_EQ(settings.totalCatagoryApperanceFrequency, 4.5f);
    EXPECT_EQ(settings.catagoriesWithPairData, 2);
    EXPECT_EQ(settings.mealsWithPairs.size(), 3u);
    EXPECT_EQ(settings.numberOfMeals, 6);
}

// With no categories the loop has nothing to visit, so stale values vanish only if the fields are
// cleared before it. Each derived field gets a non-zero start to show that.
TEST_F(LevelSettingsTest, ReIntializeOfNoCategoriesClearsEverything) {
    LevelSettings settings(GameMode::learnMenu, "defaultLevel", 0, {}, 60.0f, 5);
    settings.totalCatagoryApperanceFrequency = 9.0f;
    settings.catagoriesWithPairData = 4;
    settings.numberOfMeals = 12;
    settings.mealsWithPairs.push_back(NamedMeal("stale"));
    settings.ReIntialize();
    EXPECT_EQ(settings.totalCatagoryApperanceFrequency, 0.0f);
    EXPECT_EQ(settings.catagoriesWithPairData, 0);
    EXPECT_TRUE(settings.mealsWithPairs.empty());
    EXPECT_EQ(settings.numberOfMeals, 0);
}

}  // namespace
