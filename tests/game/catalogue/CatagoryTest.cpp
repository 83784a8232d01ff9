/*
 * Checks how a category is built, copied, located in the catalogue and asked for a random meal.
 * The catalogue is the static MealManager::allCatagories, which some tests extend or reorder
 * before calling CalculateIndex(). That call searches by object identity and stores the result, so
 * the order of changes and calls decides what each test sees.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "CatalogueTestSupport.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "game/catalogue/MealManager.h"
#include "support/EngineFixture.h"

namespace {

using cataloguetest::Catalogued;
using cataloguetest::DocumentMeal;
using cataloguetest::MakeCatagory;
using cataloguetest::NamedMeal;

using CatagoryTest = testsupport::EngineTest;

TEST_F(CatagoryTest, ConstructorsStartOutsideTheCatalogue) {
    const Catagory blank;
    EXPECT_EQ(blank.id, -1);
    EXPECT_EQ(blank.allCatagoriesIndex, -1);
    EXPECT_EQ(blank.index, 0);
    EXPECT_EQ(blank.apperanceFrequency, 0.0f);
    EXPECT_FALSE(blank._mealsWithPairs.has_value());

    auto meal = NamedMeal("Soup");
    const Catagory named("Starters", nullptr, {meal});
    EXPECT_EQ(named.id, -1);
    EXPECT_EQ(named.allCatagoriesIndex, -1);
    EXPECT_EQ(named.name, "Starters");
    ASSERT_EQ(named.menuItems.size(), 1u);
    EXPECT_EQ(named.menuItems[0], meal);
}

TEST_F(CatagoryTest, CopySharesTheRecordsButStartsItsOwnStateAndWeight) {
    auto original =
        MakeCatagory("Salads", {DocumentMeal("Caesar", {"Water"}), NamedMeal("Leaf")}, 0.5f);
    original->id = 42;
    original->index = 7;
    original->image = "salads.png";
    MealManager::allCatagories.push_back(original);
    original->CalculateIndex();
    // This call fills the original's pair cache, and the index was computed just before. Without
    // both, the copy's empty cache and index of -1 would prove nothing. Only Caesar has a pair,
    // hence the size of 1.
    ASSERT_EQ(original->mealsWithPairs().size(), 1u);

    auto copy = original->GetCopy();
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->name, "Salads");
    EXPECT_EQ(copy->image, "salads.png");
    EXPECT_EQ(copy->sprite, original->sprite);
    EXPECT_EQ(copy->menuItems, original->menuItems) << "the same meal records";
    EXPECT_EQ(copy->apperanceFrequency, 0.5f);
    EXPECT_EQ(copy->id, -1);
    EXPECT_EQ(copy->allCatagoriesIndex, -1);
    EXPECT_EQ(copy->index, 0);
    EXPECT_FALSE(copy->_mealsWithPairs.has_value()) << "the copy computes its own pair cache";
    EXPECT_EQ(copy->mealsWithPairs(), original->mealsWithPairs());

    // The weight is changed on each side in turn, since a shared value would show up in the other
    // object.
    copy->apperanceFrequency = 2.0f;
    EXPECT_EQ(original->apperanceFrequency, 0.5f);
    original->apperanceFrequency = 1.0f;
    EXPECT_EQ(copy->apperanceFrequency, 2.0f);

    copy->CalculateIndex();
    EXPECT_EQ(copy->allCatagoriesIndex, -1) << "a copy is never in the catalogue";
}

TEST_F(CatagoryTest, CalculateIndexFindsThisVeryObjectNotItsName) {
    auto impostor = MakeCatagory("Breakfasts", {NamedMeal("Eggs")});
    impostor->CalculateIndex();
    // The catalogue already holds a category of this name, at index 2, but this object is not in
    // it yet.
    EXPECT_EQ(impostor->allCatagoriesIndex, -1);

    // Two categories with one name each find their own place.
    MealManager::allCatagories.push_back(impostor);
    impostor->CalculateIndex();
    // The catalogue holds four categories at the start, indices 0 to 3, so the appended one lands
    // at 4.
    EXPECT_EQ(impostor->allCatagoriesIndex, 4);
    auto builtIn = Catalogued("Breakfasts");
    builtIn->CalculateIndex();
    EXPECT_EQ(builtIn->allCatagoriesIndex, 2);
}

TEST_F(CatagoryTest, CalculateIndexIsComputedOnce) {
    auto drinks = Catalogued("Drinks");
    drinks->CalculateIndex();
    ASSERT_EQ(drinks->allCatagoriesIndex, 0);
    // Drinks now really sits at index 3. The stored 0 survives because only an index of -1
    // triggers a search.
    std::swap(MealManager::allCatagories[0], MealManager::allCatagories[3]);
    drinks->CalculateIndex();
    EXPECT_EQ(drinks->allCatagoriesIndex, 0) << "a set position is kept";

    // A position read from the document is kept too.
    auto deserts = Catalogued("Deserts");
    // With four categories, 9 is no real place in the catalogue, yet it is kept because it is not
    // -1.
    deserts->allCatagoriesIndex = 9;
    deserts->CalculateIndex();
    EXPECT_EQ(deserts->allCatagoriesIndex, 9);
}

TEST_F(CatagoryTest, RandomMealTakesTheIndexOfOneIntegerDraw) {
    auto drinks = Catalogued("Drinks");
    // An int, so that Range draws whole numbers; its upper end is exclusive, which makes each
    // result a valid index into menuItems.
    const int meals = static_cast<int>(drinks->menuItems.size());
    std::map<int, int> seen;
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        engine::Random::InitState(seed);
        const int expected = engine::Random::Range(0, meals);
        // The seed is set again so that RandomMeal() sees the same generator state as the draw
        // above. An extra or different draw inside it would break the match.
        engine::Random::InitState(seed);
        EXPECT_EQ(drinks->RandomMeal(), drinks->menuItems[static_cast<std::size_t>(expected)]);
        ++seen[expected];
    }
    // Over 200 seeds each index must turn up at least once, which would catch a range that misses
    // the first or last meal.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(meals)) << "every meal can come out";
}

TEST_F(CatagoryTest, RandomMealOfAnEmptyCategoryIsLoggedAndNone) {
    engine::LogCapture log;
    const Catagory empty("Empty", nullptr, {});
    // With no meals there is no index to draw, so the result is null and the error names the
    // category.
    EXPECT_EQ(empty.RandomMeal(), nullptr);
    EXPECT_TRUE(log.ContainsError("\"Empty\" has no meals"));
}

}  // namespace
