/*
 * Follows a meal's pairs from the names it is given to the meal objects they stand for, and on to
 * the categories that list their meals with pairs. Names are looked up in the current catalogue on
 * the first getMenuItemPairs call, and the result is then kept; meals made by DocumentMeal bring
 * their own records and skip the lookup. IsPair and mealsWithPairs build on that result, so the
 * moment of first use decides what they see. Null (no list) and an empty list are distinct results
 * throughout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CatalogueTestSupport.h"
#include "game/catalogue/MealManager.h"
#include "support/EngineFixture.h"

namespace {

using cataloguetest::Catalogued;
using cataloguetest::CataloguedMeal;
using cataloguetest::DocumentMeal;
using cataloguetest::MakeCatagory;
using cataloguetest::NamedMeal;
using cataloguetest::NamesOf;

using MealPairsTest = testsupport::EngineTest;

// A meal and the full names its pairs must resolve to, in order.
struct BuiltInPairs {
    const char* meal;
    std::vector<std::string> pairs;  // empty: the meal has no pair list at all
};

TEST_F(MealPairsTest, BuiltInMealsResolveTheirPairsToTheCatalogueMeals) {
    const BuiltInPairs cases[] = {
        {"Sandwich1", {"Cocacola", "Beer", "Vodka"}},
        {"Breakfast1", {"Tea", "Ameriacno"}},
        {"Cocacola", {}},
        {"Vodka", {}},
        {"Desert1", {}},
    };
    for (const BuiltInPairs& c : cases) {
        SCOPED_TRACE(c.meal);
        auto meal = CataloguedMeal(c.meal);
        ASSERT_NE(meal, nullptr);
        // Has to come before the first getMenuItemPairs call, which sets the flag even when there
        // is nothing to resolve, as the check after it shows for Cocacola.
        EXPECT_FALSE(meal->menuPairItemIntialized) << "resolved on first use only";
        const auto* pairs = meal->getMenuItemPairs();
        EXPECT_TRUE(meal->menuPairItemIntialized);
        if (c.pairs.empty()) {
            EXPECT_EQ(pairs, nullptr) << "no pair names give no list, not an empty one";
            // Nothing further to check without a list, and the code below dereferences it.
            continue;
        }
        ASSERT_NE(pairs, nullptr);
        ASSERT_EQ(NamesOf(*pairs), c.pairs);
        for (const auto& pair : *pairs) {
            // Looks each pair up again by name and compares pointers, so resolved pairs must be
            // shared with the catalogue, not duplicated.
            EXPECT_EQ(pair, CataloguedMeal(pair->name)) << "the catalogue's own record";
        }
        EXPECT_EQ(meal->GetMenuItemsPairNames(), c.pairs);
    }
}

// Traces four names: "Te" and "Tea" both find Tea, "Coke" finds nothing and is dropped, "Vod"
// finds Vodka. That leaves three entries, with Tea twice because doubles aren't merged.
TEST_F(MealPairsTest, ResolutionUsesPrefixesSkipsUnknownNamesAndKeepsDoubles) {
    auto meal = NamedMeal("Combo", {"Te", "Coke", "Tea", "Vod"});
    const auto* pairs = meal->getMenuItemPairs();
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(NamesOf(*pairs), (std::vector<std::string>{"Tea", "Tea", "Vodka"}));
    EXPECT_EQ((*pairs)[0], (*pairs)[1]) << "the same meal, found twice";
    EXPECT_EQ(meal->GetMenuItemsPairNames(), (std::vector<std::string>{"Tea", "Tea", "Vodka"}))
        << "names are rebuilt from what was found";
    EXPECT_TRUE(meal->IsPair(*CataloguedMeal("Tea")));
    // "Te" was one of the given names, but the comparison is with the resolved meal's name, Tea,
    // so the shorter text no longer counts.
    EXPECT_FALSE(meal->IsPair(*NamedMeal("Te"))) << "IsPair compares whole names";
    EXPECT_FALSE(meal->IsPair(*NamedMeal("Coke")));
}

// Having names that all fail is different from having no names: the list exists but is empty. The
// names are rewritten only from a non-empty result, so Pizza is still listed by name although
// IsPair denies it.
TEST_F(MealPairsTest, NamesThatFindNothingGiveAnEmptyListNotNone) {
    auto meal = NamedMeal("Lonely", {"Pizza", "Pasta"});
    const auto* pairs = meal->getMenuItemPairs();
    ASSERT_NE(pairs, nullptr);
    EXPECT_TRUE(pairs->empty());
    EXPECT_EQ(meal->GetMenuItemsPairNames(), (std::vector<std::string>{"Pizza", "Pasta"}))
        << "an empty result leaves the names as given";
    EXPECT_FALSE(meal->IsPair(*NamedMeal("Pizza")));
}

// The meal is made while the built-in catalogue is in place, but its Tea comes from the one that
// replaced it, because the lookup waits for the first call. Restoring the built-in catalogue
// afterwards changes nothing.
TEST_F(MealPairsTest, PairsAreResolvedOnceAgainstTheCatalogueOfFirstUse) {
    auto meal = NamedMeal("Lunch", {"Tea"});
    auto newTea = NamedMeal("Tea");
    MealManager::allCatagories = {MakeCatagory("Hot", {newTea})};
    const auto* pairs = meal->getMenuItemPairs();
    ASSERT_NE(pairs, nullptr);
    ASSERT_EQ(pairs->size(), 1u);
    EXPECT_EQ((*pairs)[0], newTea);

    MealManager::allCatagories = MealManager::BuiltInCatagories();
    // The same list address and the same element are returned, so a caller may keep the pointer
    // across catalogue changes.
    ASSERT_EQ(meal->getMenuItemPairs(), pairs);
    EXPECT_EQ((*pairs)[0], newTea) << "a resolved list is never resolved again";
}

TEST_F(MealPairsTest, DocumentMealKeepsItsOwnPairRecordsAndPairsByNameOnly) {
    auto meal = DocumentMeal("Pancakes", {"Tea", "Maple syrup"});
    // The address of the list stored in the meal, taken before the first call to show that
    // getMenuItemPairs hands out that very list rather than building another.
    const auto* recordsBefore = &*meal->menuItemsPairs;
    const auto firstRecord = (*meal->menuItemsPairs)[0];

    const auto* pairs = meal->getMenuItemPairs();
    ASSERT_EQ(pairs, recordsBefore);
    EXPECT_EQ((*pairs)[0], firstRecord);
    // The record is a separate object that merely shares the name Tea, which is why IsPair has to
    // compare names and not pointers.
    EXPECT_NE((*pairs)[0], CataloguedMeal("Tea")) << "not swapped for the catalogue's meal";
    EXPECT_EQ(meal->GetMenuItemsPairNames(), (std::vector<std::string>{"Tea", "Maple syrup"}));

    EXPECT_TRUE(meal->IsPair(*CataloguedMeal("Tea")));
    EXPECT_TRUE(meal->IsPair(*NamedMeal("Maple syrup"))) << "not on the menu, still a pair";
    EXPECT_FALSE(meal->IsPair(*NamedMeal("Maple")));
}

// An empty list in the document gives an empty list, while a meal with neither names nor records
// gives null. IsPair must cope with that null and answer false.
TEST_F(MealPairsTest, DocumentMealWithAnEmptyOrAbsentPairList) {
    auto empty = DocumentMeal("Water", {});
    const auto* pairs = empty->getMenuItemPairs();
    ASSERT_NE(pairs, nullptr);
    EXPECT_TRUE(pairs->empty());

    auto absent = std::make_shared<Meal>();
    absent->name = "Bread";
    EXPECT_EQ(absent->getMenuItemPairs(), nullptr);
    EXPECT_FALSE(absent->IsPair(*absent));
}

TEST_F(MealPairsTest, AMealMarkedResolvedIsNeverResolved) {
    auto meal = NamedMeal("Toast", {"Tea"});
    // Set by hand before first use. The flag alone decides whether a lookup happens, so setting it
    // early loses the pairs for good.
    meal->menuPairItemIntialized = true;
    EXPECT_EQ(meal->getMenuItemPairs(), nullptr) << "names are not looked at once marked resolved";
    EXPECT_FALSE(meal->IsPair(*CataloguedMeal("Tea")));
}

// A category and the meals it must report as having pairs, in menu order.
struct WithPairs {
    const char* catagory;
    std::vector<std::string> meals;
};

TEST_F(MealPairsTest, MealsWithPairsOfTheBuiltInCategories) {
    const WithPairs cases[] = {
        {"Drinks", {}},
        {"Sandwiches", {"Sandwich1"}},
        {"Breakfasts", {"Breakfast1"}},
        {"Deserts", {}},
    };
    for (const WithPairs& c : cases) {
        SCOPED_TRACE(c.catagory);
        auto catagory = Catalogued(c.catagory);
        ASSERT_NE(catagory, nullptr);
        EXPECT_EQ(NamesOf(catagory->mealsWithPairs()), c.meals);
        // The cache is filled even when the result is empty, as for Drinks, so having a value
        // doesn't mean that there are pairs.
        EXPECT_TRUE(catagory->_mealsWithPairs.has_value());
    }
}

// Covers the ways a meal can have or lack pairs: own records, an empty list, no list, and names
// found in the catalogue. Only the first and last count, so both null and empty have to be
// filtered out.
TEST_F(MealPairsTest, MealsWithPairsSkipsEmptyListsKeepsMenuOrderAndIsCached) {
    auto first = DocumentMeal("First", {"X"});
    auto none = DocumentMeal("None", {});
    auto absent = std::make_shared<Meal>();
    auto last = NamedMeal("Last", {"Tea"});
    auto catagory = MakeCatagory("Mixed", {first, none, absent, last});
    const auto& withPairs = catagory->mealsWithPairs();
    ASSERT_EQ(withPairs.size(), 2u);
    EXPECT_EQ(withPairs[0], first);
    EXPECT_EQ(withPairs[1], last);

    // The new menu has no meal with pairs, yet the two old ones are still returned. The menu must
    // therefore be complete before mealsWithPairs is first called.
    catagory->menuItems = {none};
    EXPECT_EQ(catagory->mealsWithPairs().size(), 2u) << "the cache is never cleared";
}

}  // namespace
