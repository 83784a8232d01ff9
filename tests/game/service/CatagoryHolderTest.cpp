/*
 * Feeds JSON text to CatagoryHolder::FromJson and checks the records it builds, or the error it
 * reports. The tests go through Read, which parses one document and returns the holder or nothing.
 * The first ones pin down how present, unknown, absent and null keys differ, since each leaves a
 * field in its own state. The table at the end covers input that must be refused as a whole, with
 * an error that names the place where a field has the wrong type.
 */
#include "game/service/CatagoryHolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// FromJson gets a valid error pointer either way: callers that pass none have the message written
// to a local string and dropped.
std::optional<CatagoryHolder> Read(const std::string& text, std::string* error = nullptr) {
    std::string ownError;
    return CatagoryHolder::FromJson(text, error != nullptr ? error : &ownError);
}

TEST(CatagoryHolder, ReadsEveryKeyOfTheMenuDocument) {
    // One category with one meal and one pair, each with values that differ from the defaults, so
    // a key that was skipped would show.
    const auto holder = Read(R"({"catagories": [
        {"id": 7, "name": "Drinks", "image": "drinks.png", "index": 2, "apperanceFrequency": 0.5,
         "menuItems": [
            {"id": 101, "name": "Tea", "image": "tea.png", "price": 2.5, "cookingTime": 5,
             "menuItemsPairs": [{"id": 102, "name": "Cake", "price": 4}]}]}]})");
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder->catagories.size(), 1u);
    // A reference into the holder, which must stay alive as long as the record is used.
    const Catagory& drinks = *holder->catagories[0];
    EXPECT_EQ(drinks.id, 7);
    EXPECT_EQ(drinks.name, "Drinks");
    EXPECT_EQ(drinks.image, "drinks.png");
    EXPECT_EQ(drinks.index, 2);
    EXPECT_FLOAT_EQ(drinks.apperanceFrequency, 0.5f);
    ASSERT_EQ(drinks.menuItems.size(), 1u);
    const Meal& tea = *drinks.menuItems[0];
    EXPECT_EQ(tea.id, 101);
    EXPECT_EQ(tea.name, "Tea");
    EXPECT_EQ(tea.image, "tea.png");
    EXPECT_FLOAT_EQ(tea.price, 2.5f);
    EXPECT_FLOAT_EQ(tea.cookingTime, 5.0f);
    // Fatal, because the optional list is dereferenced in the lines below.
    ASSERT_TRUE(tea.menuItemsPairs.has_value());
    ASSERT_EQ(tea.menuItemsPairs->size(), 1u);
    EXPECT_EQ((*tea.menuItemsPairs)[0]->name, "Cake");
    EXPECT_FLOAT_EQ((*tea.menuItemsPairs)[0]->price, 4.0f);
}

TEST(CatagoryHolder, UnknownKeysAndPicturesAreIgnored) {
    // "Index" differs from "index" only in case and must not set it. The picture keys carry an
    // object and a text, and the nested "extra" has to be skipped whole without upsetting the keys
    // around it.
    const auto holder = Read(R"({"catagories": [
        {"name": "Drinks", "colour": "blue", "sprite": {"width": 3}, "Index": 9,
         "menuItems": [{"name": "Tea", "mealImage": "x", "extra": [1, {"a": null}]}]}],
        "version": 3})");
    ASSERT_TRUE(holder);
    const Catagory& drinks = *holder->catagories.at(0);
    EXPECT_EQ(drinks.index, 0);  // keys match case-sensitively
    EXPECT_EQ(drinks.sprite, nullptr);
    EXPECT_EQ(drinks.menuItems.at(0)->mealImage, nullptr);
}

TEST(CatagoryHolder, AbsentKeysKeepTheInitialValues) {
    // The empty objects still make records: one category with a single meal, and one with none.
    const auto holder = Read(R"({"catagories": [{"menuItems": [{}]}, {}]})");
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder->catagories.size(), 2u);
    const Catagory& first = *holder->catagories[0];
    // The starting values differ by type: a category without an id has -1, a meal without one has
    // 0.
    EXPECT_EQ(first.id, -1);
    EXPECT_EQ(first.allCatagoriesIndex, -1);
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.name, "");
    EXPECT_FALSE(first._mealsWithPairs.has_value());
    const Meal& meal = *first.menuItems.at(0);
    EXPECT_EQ(meal.id, 0);
    EXPECT_EQ(meal.name, "");
    EXPECT_FLOAT_EQ(meal.price, 0.0f);
    // An absent pairs list stays without a value, while a null one becomes an empty list, as the
    // next test shows.
    EXPECT_FALSE(meal.menuItemsPairs.has_value());
    EXPECT_FALSE(meal.menuPairItemIntialized);
    EXPECT_TRUE(holder->catagories[1]->menuItems.empty());
}

TEST(CatagoryHolder, NullListsReadAsEmptyAndNullRecordsAsFreshOnes) {
    const auto holder = Read(R"({"catagories": [
        {"name": "A", "menuItems": [{"name": "Tea", "menuItemsPairs": null}, null]},
        {"name": "B", "menuItems": null, "id": null}]})");
    ASSERT_TRUE(holder);
    const Catagory& a = *holder->catagories.at(0);
    ASSERT_EQ(a.menuItems.size(), 2u);
    ASSERT_TRUE(a.menuItems[0]->menuItemsPairs.has_value());
    EXPECT_TRUE(a.menuItems[0]->menuItemsPairs->empty());
    // A null entry keeps its place in the list as a default meal, so the list holds no null
    // pointers and the positions do not shift.
    ASSERT_NE(a.menuItems[1], nullptr);
    EXPECT_EQ(a.menuItems[1]->name, "");
    const Catagory& b = *holder->catagories.at(1);
    EXPECT_TRUE(b.menuItems.empty());
    // Null leaves the starting value of -1 in place and does not turn it into 0.
    EXPECT_EQ(b.id, -1);
}

// The record's other public fields are read by name too, as the reader fills public fields.
TEST(CatagoryHolder, CachedStateCarriedByTheDocumentIsTaken) {
    const auto holder = Read(R"({"catagories": [{"allCatagoriesIndex": 4,
        "_mealsWithPairs": [], "menuItems": [{"menuPairItemIntialized": true}]}]})");
    ASSERT_TRUE(holder);
    const Catagory& catagory = *holder->catagories.at(0);
    EXPECT_EQ(catagory.allCatagoriesIndex, 4);
    // An empty array still counts as a value, unlike the absent key, which leaves the optional
    // unset.
    ASSERT_TRUE(catagory._mealsWithPairs.has_value());
    EXPECT_TRUE(catagory.menuItems.at(0)->menuPairItemIntialized);
}

TEST(CatagoryHolder, NullCatagoriesReadAsAnEmptyMenu) {
    const auto holder = Read(R"({"catagories": null})");
    ASSERT_TRUE(holder);
    EXPECT_TRUE(holder->catagories.empty());
}

// errorMentions is a part of the message, not all of it, so the wording around it may change
// freely.
struct BadCase {
    const char* name;
    std::string text;
    std::string errorMentions;
};

// Paths count from zero, so catagories[0].menuItems[0].price is the first meal of the first
// category. Numbers are not bent to fit: 1.5 is not rounded to an index, and 4294967296, which is
// 2 to the power of 32, is not cut down to 32 bits, where it would become 0.
const BadCase badCases[] = {
    {"price as text", R"({"catagories": [{"menuItems": [{"price": "5"}]}]})",
     "catagories[0].menuItems[0].price"},
    {"index with a fraction", R"({"catagories": [{"index": 1.5}]})", "catagories[0].index"},
    {"id beyond 32 bits", R"({"catagories": [{"id": 4294967296}]})", "catagories[0].id"},
    {"name as number", R"({"catagories": [{"name": 3}]})", "catagories[0].name"},
    {"cooking time as bool", R"({"catagories": [{"menuItems": [{"cookingTime": true}]}]})",
     "cookingTime"},
    {"meals as object", R"({"catagories": [{"menuItems": {}}]})", "catagories[0].menuItems"},
    {"pairs as text", R"({"catagories": [{"menuItems": [{"menuItemsPairs": "Tea"}]}]})",
     "menuItemsPairs"},
    {"catagories as object", R"({"catagories": {"name": "A"}})", "catagories"},
    {"a category that is a number", R"({"catagories": [1]})", "catagories[0]"},
    {"empty text", "", ""},
    {"not JSON", "<html>Service unavailable</html>", ""},
    {"truncated", R"({"catagories": [{"name": "A")", ""},
    {"trailing text", R"({"catagories": []} [])", ""},
    {"an array, not an object", "[]", ""},
};

TEST(CatagoryHolder, WrongTypesAndTextThatIsNotJsonFailTheWholeRead) {
    for (const BadCase& c : badCases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so a message left by the case before cannot pass for this one's.
        std::string error;
        // One bad field anywhere gives no holder at all, not a menu with that field left out.
        EXPECT_FALSE(Read(c.text, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
    }
}

}  // namespace
