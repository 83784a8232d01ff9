/*
 * Reads JSON text into plain structs through JsonRecordReader and checks both the values stored
 * and the error text on failure. Most tests go through ReadMenu, which hands the text to
 * ReadJsonRecord; its callback reads the category list, ReadCategory reads each category, and
 * ReadMeal reads the meals and, by recursion, their pairs. A false from any of these ends the read
 * and comes back as the result, with a message that usually names the path of the offending value.
 * The remaining tests call ReadJsonRecord directly with small records of their own.
 */
#include "engine/json/JsonRecordReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using engine::JsonRecordReader;
using engine::ReadJsonRecord;

namespace {

// Records shaped like the menu document, with non-zero initial values where the menu has them.
struct TestMeal {
    std::int32_t id = 0;
    std::string name;
    std::string image;
    float price = 0.0f;
    float cookingTime = 0.0f;
    // A vector of shared_ptr may name the struct inside its own definition, which lets pairs nest
    // to further levels.
    std::vector<std::shared_ptr<TestMeal>> menuItemsPairs;
    bool menuPairItemIntialized = false;
};

struct TestCategory {
    // Starts at -1 so that a test can tell an absent key from a stored 0.
    std::int32_t id = -1;
    std::string name;
    std::string image;
    std::int32_t index = 0;
    float apperanceFrequency = 0.0f;
    std::int32_t allCatagoriesIndex = -1;
    std::vector<std::shared_ptr<TestMeal>> menuItems;
    // The optional keeps an absent key apart from an empty list: it stays unset when the key is
    // missing.
    std::optional<std::vector<std::shared_ptr<TestMeal>>> _mealsWithPairs;
};

// Holds categories by value while the meals are held by shared_ptr, so both kinds of list element
// go through Records.
struct TestHolder {
    std::vector<TestCategory> catagories;
};

// The && chain stops at the first field that fails, so nothing after it is read. The function
// passes itself to Records for the pairs; the recursion ends at a meal whose pair list is absent
// or empty. The key strings must match the JSON letter for letter, odd spellings included.
bool ReadMeal(JsonRecordReader& r, TestMeal& meal) {
    return r.Field("id", meal.id) && r.Field("name", meal.name) && r.Field("image", meal.image) &&
           r.Field("price", meal.price) && r.Field("cookingTime", meal.cookingTime) &&
           r.Records("menuItemsPairs", meal.menuItemsPairs, ReadMeal) &&
           r.Field("menuPairItemIntialized", meal.menuPairItemIntialized);
}

// Both meal lists use ReadMeal, though one target is a plain vector and the other an optional one.
// A failure in a meal makes Records return false, which ends this chain too.
bool ReadCategory(JsonRecordReader& r, TestCategory& category) {
    return r.Field("id", category.id) && r.Field("name", category.name) &&
           r.Field("image", category.image) && r.Field("index", category.index) &&
           r.Field("apperanceFrequency", category.apperanceFrequency) &&
           r.Field("allCatagoriesIndex", category.allCatagoriesIndex) &&
           r.Records("menuItems", category.menuItems, ReadMeal) &&
           r.Records("_mealsWithPairs", category._mealsWithPairs, ReadMeal);
}

// What one read produced. After a failure the holder may be partly filled, so the tests look into
// it only when ok is true.
struct Outcome {
    bool ok = false;
    std::string error;
    TestHolder holder;
};

// The callback writes into outcome by reference while ReadJsonRecord runs, so the holder is
// complete once the call returns. Passing the address of outcome.error collects the reason of a
// failure.
Outcome ReadMenu(std::string_view text) {
    Outcome outcome;
    outcome.ok = ReadJsonRecord(
        text,
        [&](JsonRecordReader& r) {
            return r.Records("catagories", outcome.holder.catagories, ReadCategory);
        },
        &outcome.error);
    return outcome;
}

// One category holding `category` fields, as text; keeps the tables below short.
std::string WithCategory(const std::string& fields) {
    // The caller gives bare members without braces: "id": 7 becomes {"catagories": [{"id": 7}]},
    // and errors inside it start with catagories[0].
    return R"({"catagories": [{)" + fields + "}]}";
}

// Puts the given members in a single meal, whose errors start with catagories[0].menuItems[0].
std::string WithMeal(const std::string& fields) {
    return WithCategory(R"("name": "Drinks", "menuItems": [{)" + fields + "}]");
}

TEST(JsonRecordReaderTest, ReadsAWholeMenuWithNestedPairsAndUnicodeNames) {
    const Outcome read = ReadMenu(R"({"catagories": [
        {"id": 7, "name": "Напитки", "image": "drinks.png", "index": 2,
         "apperanceFrequency": 1.5, "menuItems": [
            {"id": 70, "name": "Чай \u00e9 🍵", "image": "tea.jpg", "price": 5.25,
             "cookingTime": 2, "menuPairItemIntialized": true,
             "menuItemsPairs": [{"name": "Cake", "price": 3.5}, {"name": "Lemon"}]},
            {"id": 71, "name": "Beer", "price": 10}
         ]},
        {"id": 8, "name": "Deserts", "index": 1, "apperanceFrequency": 0, "menuItems": []}
    ]})");
    // ASSERT stops the test here, since the lines below index into lists that a failed read may
    // leave empty.
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.error.empty());
    ASSERT_EQ(read.holder.catagories.size(), 2u);

    const TestCategory& drinks = read.holder.catagories[0];
    EXPECT_EQ(drinks.id, 7);
    EXPECT_EQ(drinks.name, "Напитки");
    EXPECT_EQ(drinks.image, "drinks.png");
    EXPECT_EQ(drinks.index, 2);
    EXPECT_FLOAT_EQ(drinks.apperanceFrequency, 1.5f);
    EXPECT_EQ(drinks.allCatagoriesIndex, -1);
    // The document has no _mealsWithPairs key, so the optional must stay unset.
    EXPECT_FALSE(drinks._mealsWithPairs.has_value());
    ASSERT_EQ(drinks.menuItems.size(), 2u);

    const TestMeal& tea = *drinks.menuItems[0];
    EXPECT_EQ(tea.id, 70);
    EXPECT_EQ(tea.name, "Чай \xC3\xA9 🍵");
    EXPECT_EQ(tea.image, "tea.jpg");
    EXPECT_FLOAT_EQ(tea.price, 5.25f);
    EXPECT_FLOAT_EQ(tea.cookingTime, 2.0f);
    EXPECT_TRUE(tea.menuPairItemIntialized);
    ASSERT_EQ(tea.menuItemsPairs.size(), 2u);
    EXPECT_EQ(tea.menuItemsPairs[0]->name, "Cake");
    EXPECT_FLOAT_EQ(tea.menuItemsPairs[0]->price, 3.5f);
    EXPECT_EQ(tea.menuItemsPairs[1]->name, "Lemon");
    // Compares the pointers, not the meals: each entry must get an object of its own.
    EXPECT_NE(tea.menuItemsPairs[0], tea.menuItemsPairs[1]);

    const TestMeal& beer = *drinks.menuItems[1];
    // Beer gives only id, name and price, so its other fields show that nothing carries over from
    // the tea read just before it.
    EXPECT_EQ(beer.name, "Beer");
    EXPECT_FLOAT_EQ(beer.price, 10.0f);
    EXPECT_TRUE(beer.image.empty());
    EXPECT_FALSE(beer.menuPairItemIntialized);
    EXPECT_TRUE(beer.menuItemsPairs.empty());

    EXPECT_EQ(read.holder.catagories[1].name, "Deserts");
    EXPECT_TRUE(read.holder.catagories[1].menuItems.empty());
}

// Keys are matched with their case, so "Name" and "NAME" count as unknown. The number under "NAME"
// is therefore no type error, and the nested values under the other unknown keys are skipped.
TEST(JsonRecordReaderTest, AbsentAndNullKeysKeepInitialValuesAndUnknownKeysAreIgnored) {
    const Outcome read = ReadMenu(WithCategory(
        R"("Name": "wrong case", "NAME": 3, "colour": {"deep": [[[1]]]}, "extra": [1, "x"],
           "image": null, "index": null, "apperanceFrequency": null, "menuItems": [
              {"name": null, "price": null, "menuPairItemIntialized": null}, null])"));
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.holder.catagories.size(), 1u);
    const TestCategory& category = read.holder.catagories[0];
    EXPECT_EQ(category.id, -1);
    EXPECT_EQ(category.allCatagoriesIndex, -1);
    EXPECT_TRUE(category.name.empty());
    EXPECT_TRUE(category.image.empty());
    EXPECT_EQ(category.index, 0);
    EXPECT_EQ(category.apperanceFrequency, 0.0f);
    // A null entry is a record left at its initial values.
    ASSERT_EQ(category.menuItems.size(), 2u);
    // Covers both entries: the first is an object whose keys are all null, the second is null
    // itself. The second must still be a real meal, not a null pointer.
    for (const auto& meal : category.menuItems) {
        ASSERT_NE(meal, nullptr);
        EXPECT_TRUE(meal->name.empty());
        EXPECT_EQ(meal->price, 0.0f);
        EXPECT_FALSE(meal->menuPairItemIntialized);
    }
}

// Every member starts with a value that a reset would change, so keeping it and clearing it give
// different results.
TEST(JsonRecordReaderTest, NullScalarsKeepWhatTheRecordHeldButANullArrayEmptiesIt) {
    struct Held {
        std::string name = "kept";
        float price = 4.5f;
        std::int32_t id = 9;
        bool flag = true;
        // One entry here and two in nullList: the absent key must leave its list at size 1, while
        // the null must bring the other from 2 to 0.
        std::vector<TestMeal> absentList{TestMeal{}};
        std::vector<TestMeal> nullList{TestMeal{}, TestMeal{}};
        // The three optionals go through an absent key, a null and an empty array. Only the absent
        // one stays unset; the other two end up holding an empty list.
        std::optional<std::vector<TestMeal>> optionalAbsent;
        std::optional<std::vector<TestMeal>> optionalNull;
        std::optional<std::vector<TestMeal>> optionalEmpty;
    } held;
    std::string error;
    const bool ok = ReadJsonRecord(
        R"({"name": null, "price": null, "id": null, "flag": null, "nullList": null,
            "optionalNull": null, "optionalEmpty": []})",
        [&](JsonRecordReader& r) {
            return r.Field("name", held.name) && r.Field("price", held.price) &&
                   r.Field("id", held.id) && r.Field("flag", held.flag) &&
                   r.Records("absentList", held.absentList, ReadMeal) &&
                   r.Records("nullList", held.nullList, ReadMeal) &&
                   r.Records("optionalAbsent", held.optionalAbsent, ReadMeal) &&
                   r.Records("optionalNull", held.optionalNull, ReadMeal) &&
                   r.Records("optionalEmpty", held.optionalEmpty, ReadMeal);
        },
        &error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(held.name, "kept");
    EXPECT_EQ(held.price, 4.5f);
    EXPECT_EQ(held.id, 9);
    EXPECT_TRUE(held.flag);
    EXPECT_EQ(held.absentList.size(), 1u);
    EXPECT_TRUE(held.nullList.empty());
    EXPECT_FALSE(held.optionalAbsent.has_value());
    ASSERT_TRUE(held.optionalNull.has_value());
    EXPECT_TRUE(held.optionalNull->empty());
    ASSERT_TRUE(held.optionalEmpty.has_value());
    EXPECT_TRUE(held.optionalEmpty->empty());
}

// An integer field takes any spelling of a whole number, so 3.0 reads as 3 and 1e2 as 100. The
// first two cases are the exact ends of the 32-bit range, and the failure cases further down go
// one past each.
TEST(JsonRecordReaderTest, NumbersConvertOnlyWithoutLoss) {
    struct Case {
        std::string value;
        std::int32_t expected;
    };
    for (const Case& c : {Case{"2147483647", 2147483647}, Case{"-2147483648", INT32_MIN},
                          Case{"3.0", 3}, Case{"-0.0", 0}, Case{"1e2", 100}, Case{"-7", -7}}) {
        SCOPED_TRACE(c.value);
        // The value is pasted in without quotes, so the reader sees a JSON number in exactly this
        // spelling.
        const Outcome read = ReadMenu(WithCategory(R"("id": )" + c.value));
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.holder.catagories.at(0).id, c.expected);
    }
    // An integer is fine where a float is wanted.
    const Outcome read = ReadMenu(WithMeal(R"("price": 12, "cookingTime": -3)"));
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.holder.catagories.at(0).menuItems.at(0)->price, 12.0f);
    EXPECT_EQ(read.holder.catagories.at(0).menuItems.at(0)->cookingTime, -3.0f);
}

// Syntax errors share one message without a path, because no record has been reached yet. Type and
// range errors name the expected and the found kind, or the limit that was passed.
TEST(JsonRecordReaderTest, BadTextOrAWrongTypeFailsTheWholeReadWithTheReasonAndPath) {
    // The fragment is only a part of the expected message, so some cases pin the full path and
    // others just the reason. In the bad UTF-8 case C3 announces a second byte that 28 cannot be.
    // In the float case 1e39 fits a double but is above the float maximum of about 3.4e38.
    struct Case {
        std::string name;
        std::string text;
        std::string errorFragment;
    };
    const std::vector<Case> cases = {
        {"empty text", "", "not one JSON document"},
        {"blanks only", "  \n ", "not one JSON document"},
        {"not JSON", "menu: none", "not one JSON document"},
        {"trailing garbage", R"({"catagories": []} x)", "not one JSON document"},
        {"two documents", R"({"catagories": []}{})", "not one JSON document"},
        {"truncated", R"({"catagories": [{"name": "Dri)", "not one JSON document"},
        {"comment", "// menu\n{\"catagories\": []}", "not one JSON document"},
        {"bad UTF-8", "{\"catagories\": [{\"name\": \"\xC3\x28\"}]}", "not one JSON document"},
        {"array at the top", R"([{"name": "Drinks"}])", "expected an object, got array"},
        {"list is an object", R"({"catagories": {"name": "Drinks"}})",
         "catagories: expected an array, got object"},
        {"entry is a number", R"({"catagories": [1]})",
         "catagories[0]: expected an object, got number"},
        {"int as string", WithCategory(R"("id": "7")"),
         "catagories[0].id: expected an integer, got string"},
        {"int with fraction", WithCategory(R"("index": 2.5)"),
         "catagories[0].index: expected an integer, got 2.5"},
        {"int too large", WithCategory(R"("id": 2147483648)"), "outside the 32-bit range"},
        {"int too small", WithCategory(R"("id": -2147483649)"), "outside the 32-bit range"},
        {"int as bool", WithCategory(R"("id": true)"), "expected an integer, got boolean"},
        {"string as number", WithCategory(R"("name": 5)"),
         "catagories[0].name: expected a string, got number"},
        {"string as array", WithCategory(R"("image": ["a.png"])"), "expected a string, got array"},
        {"float as string", WithCategory(R"("apperanceFrequency": "high")"),
         "catagories[0].apperanceFrequency: expected a number, got string"},
        {"float as bool", WithMeal(R"("price": false)"),
         "catagories[0].menuItems[0].price: expected a number, got boolean"},
        {"float too large", WithMeal(R"("price": 1e39)"), "outside the 32-bit float range"},
        {"bool as string", WithMeal(R"("menuPairItemIntialized": "true")"),
         "menuPairItemIntialized: expected true or false, got string"},
        {"bool as number", WithMeal(R"("menuPairItemIntialized": 1)"),
         "expected true or false, got number"},
        {"meals not a list", WithCategory(R"("menuItems": "none")"),
         "catagories[0].menuItems: expected an array, got string"},
        {"pair is a name", WithMeal(R"("menuItemsPairs": ["Tea"])"),
         "catagories[0].menuItems[0].menuItemsPairs[0]: expected an object, got string"},
        {"deep pair fails", WithMeal(R"("menuItemsPairs": [{"menuItemsPairs": [{"id": "x"}]}])"),
         "menuItems[0].menuItemsPairs[0].menuItemsPairs[0].id: expected an integer"},
    };
    for (const Case& c : cases) {
        // Names the case in the failure output, as all of them share the assertions below.
        SCOPED_TRACE(c.name);
        const Outcome read = ReadMenu(c.text);
        EXPECT_FALSE(read.ok);
        EXPECT_NE(read.error.find(c.errorFragment), std::string::npos) << read.error;
    }
}

// 1e400 is beyond the largest double, about 1.8e308, so it fails at an earlier limit than 1e39
// does. The test asks only for some message and leaves its wording open.
TEST(JsonRecordReaderTest, AnExponentBeyondDoubleFailsInsteadOfReadingInfinity) {
    const Outcome read = ReadMenu(WithMeal(R"("price": 1e400)"));
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.error.empty());
}

// Wraps inner in depth levels of arrays or objects. Nested(2, '[', "1") gives [[1]], and Nested(2,
// '{', "1") gives {"a":{"a":1}}, as an object level needs a key. Any opening character other than
// '[' is treated as '{'.
std::string Nested(int depth, char open, const std::string& inner) {
    const char close = open == '[' ? ']' : '}';
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += open == '[' ? "[" : "{\"a\":";
    }
    text += inner;
    // The closing characters are all alike, so one run of depth copies matches the levels opened
    // above.
    text += std::string(static_cast<std::size_t>(depth), close);
    return text;
}

TEST(JsonRecordReaderTest, DeepNestingIsRefusedWithoutCrashing) {
    for (const char open : {'[', '{'}) {
        SCOPED_TRACE(open);
        // 100000 levels could exhaust the stack of a recursive parser, so the limit has to act
        // before such recursion gets deep. The nesting sits under the unknown key "x", which shows
        // that ignored values are held to the limit too.
        const std::string deep = "{\"x\":" + Nested(100000, open, "1") + "}";
        const Outcome read = ReadMenu(deep);
        EXPECT_FALSE(read.ok);
        EXPECT_NE(read.error.find("deeper than 64"), std::string::npos) << read.error;
    }
    // The limit counts the top object: 64 levels in all are fine, 65 are not.
    EXPECT_TRUE(ReadMenu("{\"x\":" + Nested(63, '[', "1") + "}").ok);
    // The outer object is one level, so 63 arrays make 64 and 64 arrays make 65.
    EXPECT_FALSE(ReadMenu("{\"x\":" + Nested(64, '[', "1") + "}").ok);
}

// 200 brackets are well over the limit of 64 if counted as structure. The name begins with an
// escaped quote, so a scan that took it for the end of the string would go on to count the
// brackets behind it.
TEST(JsonRecordReaderTest, BracketsInsideStringsDoNotCountAsNesting) {
    const std::string brackets(200, '[');
    const Outcome read = ReadMenu(
        WithCategory(R"("name": "\")" + brackets + R"(", "image": "{{{{)" + brackets + "\""));
    ASSERT_TRUE(read.ok) << read.error;
    // The escaped quote comes back as a plain one, followed by all 200 brackets.
    EXPECT_EQ(read.holder.catagories.at(0).name, "\"" + brackets);
}

// Covers Record for a single nested object, then callbacks that refuse data which is valid JSON.
TEST(JsonRecordReaderTest, NestedRecordsAndTheCallersOwnRefusals) {
    struct Place {
        std::string city;
        std::int32_t floor = -1;
    };
    Place place;
    bool found = true;
    // Starts true so that the false expected below can only come from Record writing it for the
    // null value.
    bool nullFound = true;
    std::string error;
    ASSERT_TRUE(ReadJsonRecord(R"({"place": {"city": "Kyiv", "floor": 3}, "none": null})",
                               [&](JsonRecordReader& r) {
                                   // One fill serves three keys. Null and absent records must
                                   // count as success, or the chain would fail, and must leave the
                                   // city and floor read from "place" as they are.
                                   const auto fillPlace = [&](JsonRecordReader& p) {
                                       return p.Field("city", place.city) &&
                                              p.Field("floor", place.floor);
                                   };
                                   return r.Record("place", fillPlace, &found) &&
                                          r.Record("none", fillPlace, &nullFound) &&
                                          r.Record("absent", fillPlace);
                               },
                               &error))
        << error;
    EXPECT_TRUE(found);
    EXPECT_FALSE(nullFound);
    EXPECT_EQ(place.city, "Kyiv");
    EXPECT_EQ(place.floor, 3);

    // A fill that refuses without a reason still gives one, at the refusing record's path.
    EXPECT_FALSE(ReadJsonRecord(R"({"place": {"city": ""}})",
                                [](JsonRecordReader& r) {
                                    return r.Record("place",
                                                    [](JsonRecordReader&) { return false; });
                                },
                                &error));
    // Compared as a whole, so the reader must replace what error held before and not append to it.
    // The path is that of the record whose fill returned false.
    EXPECT_EQ(error, "place: the record was refused");

    EXPECT_FALSE(ReadJsonRecord(R"({"list": [{}, {}]})",
                                [](JsonRecordReader& r) {
                                    // Lives outside the inner callback, so the count carries on
                                    // from entry to entry.
                                    int seen = 0;
                                    return r.Records("list", [&](JsonRecordReader& entry) {
                                        // The first entry makes seen 1 and passes. The second
                                        // makes it 2, so Fail runs, records the reason and ends
                                        // the read. Indexes in the path count from zero, hence
                                        // list[1].
                                        return ++seen < 2 || entry.Fail("only one entry allowed");
                                    });
                                },
                                &error));
    EXPECT_EQ(error, "list[1]: only one entry allowed");

    EXPECT_FALSE(ReadJsonRecord(R"({"place": 4})",
                                [&](JsonRecordReader& r) {
                                    // This fill would accept anything, so the failure has to come
                                    // from the number standing where an object is expected. The
                                    // null error pointer shows that a caller may do without the
                                    // reason.
                                    return r.Record("place",
                                                    [](JsonRecordReader&) { return true; });
                                },
                                nullptr));
}

}  // namespace
