/*
 * Looks up categories and meals by text and checks which catalogue object comes back, then checks
 * how the meal count is cached. Both lookups accept a prefix and are case-sensitive, but the
 * category lookup also strips a leading "PairsWith: " and puts an exact name before a prefix,
 * which the meal lookup doesn't. ExpectLookups runs the tables for both kinds through function
 * pointers. The tests replace the static catalogue freely, so each depends on starting from a
 * fresh one.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "CatalogueTestSupport.h"
#include "game/catalogue/MealManager.h"
#include "support/EngineFixture.h"

namespace {

using cataloguetest::MakeCatagory;
using cataloguetest::NamedMeal;

// A fresh Engine restores the built-in catalogue and the meal count.
using MealManagerLookupTest = testsupport::EngineTest;

// One text to look up and the full name of the record it must find, which differs from the text
// when only a prefix is given.
struct LookupCase {
    const char* text;
    const char* expected;  // nullptr: nothing found
};

// Each case's text looked up with `lookup` finds the catalogue's own record named `expected`.
template <class Record, std::size_t N>
void ExpectLookups(const LookupCase (&cases)[N],
                   std::shared_ptr<Record> (*lookup)(std::string_view),
                   std::shared_ptr<Record> (*catalogued)(const std::string&)) {
    // The expected record is fetched through the support code's own finder, so the lookup under
    // test isn't checked against itself.
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::shared_ptr<Record> found = lookup(c.text);
        if (c.expected == nullptr) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            // Pointer equality: a copy with the right name would not pass.
            EXPECT_EQ(found, catalogued(c.expected)) << "the catalogue's object";
        }
    }
}

// The text must be a prefix of the name, not the other way round: "Drink" finds Drinks, but
// "Drinks " with its trailing space finds nothing. The key has to match in full, space included,
// and stand at the very start.
TEST_F(MealManagerLookupTest, CatagoryWithNameMatchesPrefixesAfterStrippingPairsWith) {
    const LookupCase cases[] = {
        {"Drinks", "Drinks"},
        {"PairsWith: Drinks", "Drinks"},
        {"Drink", "Drinks"},
        {"PairsWith: Break", "Breakfasts"},
        {"", "Drinks"},
        {"PairsWith: ", "Drinks"},
        {"Deserts", "Deserts"},
        {"Pizza", nullptr},
        {"drinks", nullptr},
        {"Drinks ", nullptr},
        {"PairsWith:Drinks", nullptr},
        {"XPairsWith: Drinks", nullptr},
        // Only one leading key is stripped.
        {"PairsWith: PairsWith: Drinks", nullptr},
    };
    ExpectLookups(cases, &MealManager::GetCatagoryWithName, &cataloguetest::Catalogued);
}

// "Pizza" is a prefix of Pizza Classics at position 0 and the whole name at position 1, and the
// whole name wins. "Pizz" equals no name, so the first prefix match in catalogue order is taken.
// "Pizza " with the space fits only Pizza Classics.
TEST_F(MealManagerLookupTest, CatagoryWithNamePrefersTheExactNameToAnEarlierPrefixMatch) {
    MealManager::allCatagories = {MakeCatagory("Pizza Classics", {NamedMeal("Diavola")}),
                                  MakeCatagory("Pizza", {NamedMeal("Margherita")}),
                                  MakeCatagory("Pasta", {NamedMeal("Carbonara")})};
    const LookupCase cases[] = {
        {"Pizza", "Pizza"},
        {"PairsWith: Pizza", "Pizza"},
        {"Pizza Classics", "Pizza Classics"},
        {"Pizz", "Pizza Classics"},
        {"Pizza ", "Pizza Classics"},
        {"P", "Pizza Classics"},
        {"Pasta", "Pasta"},
        {"pizza", nullptr},
    };
    ExpectLookups(cases, &MealManager::GetCatagoryWithName, &cataloguetest::Catalogued);
}

// The search runs through the categories in order and through each menu in order, and stops at the
// first match, so a short text depends on the catalogue's arrangement.
TEST_F(MealManagerLookupTest, MealWithNameMatchesPrefixesFirstInCatalogueOrder) {
    const LookupCase cases[] = {
        {"Tea", "Tea"},
        {"Te", "Tea"},
        {"", "Cocacola"},
        // Beer (Drinks) comes before Breakfast1 (Breakfasts).
        {"B", "Beer"},
        {"Br", "Breakfast1"},
        {"Sandwich", "Sandwich1"},
        {"Desert1", "Desert1"},
        {"Coke", nullptr},
        {"tea", nullptr},
        {"Tea ", nullptr},
    };
    ExpectLookups(cases, &MealManager::GetMealWithName, &cataloguetest::CataloguedMeal);
}

TEST_F(MealManagerLookupTest, MealWithNameTakesTheFirstOfMealsSharingAPrefix) {
    auto soup = NamedMeal("Soup of the day");
    auto soupAgain = NamedMeal("Soup");
    auto firstInMenu = NamedMeal("Soup special");
    MealManager::allCatagories = {MakeCatagory("Starters", {firstInMenu, soup}),
                                  MakeCatagory("Mains", {soupAgain})};
    // A meal named exactly "Soup" exists in Mains, yet the earlier "Soup special" is returned,
    // since meals get no exact-name pass. Only a longer text such as "Soup of" gets past it.
    EXPECT_EQ(MealManager::GetMealWithName("Soup"), firstInMenu);
    EXPECT_EQ(MealManager::GetMealWithName("Soup of"), soup);
}

// Neither lookup may assume a first entry; null is the answer callers have to handle.
TEST_F(MealManagerLookupTest, LookupsInAnEmptyCatalogueFindNothing) {
    MealManager::allCatagories.clear();
    EXPECT_EQ(MealManager::GetCatagoryWithName(""), nullptr);
    EXPECT_EQ(MealManager::GetMealWithName(""), nullptr);
}

TEST_F(MealManagerLookupTest, NumberOfMealsIsCountedOnceAndKeptAcrossACatalogueReplacement) {
    // -1 marks the count as not yet taken. Zero couldn't serve, as it is a possible count.
    EXPECT_EQ(MealManager::_numberOfMeals, -1) << "not counted before the first read";
    EXPECT_EQ(MealManager::numberOfMeals(), 8);

    // This catalogue has two meals, but the cached 8 is returned. Code that needs the size of a
    // replaced catalogue can't rely on numberOfMeals.
    MealManager::allCatagories = {MakeCatagory("Only", {NamedMeal("A"), NamedMeal("B")})};
    EXPECT_EQ(MealManager::numberOfMeals(), 8) << "the built-in count stays for the process";
}

// The reverse order of the test above: the catalogue is replaced before the first read, so 2 + 1 =
// 3 is what gets cached, and even clearing the catalogue doesn't change it.
TEST_F(MealManagerLookupTest, NumberOfMealsCountsTheCatalogueOfTheFirstRead) {
    MealManager::allCatagories = {MakeCatagory("One", {NamedMeal("A"), NamedMeal("B")}),
                                  MakeCatagory("Two", {NamedMeal("C")})};
    EXPECT_EQ(MealManager::numberOfMeals(), 3);
    MealManager::allCatagories.clear();
    EXPECT_EQ(MealManager::numberOfMeals(), 3);
}

}  // namespace
