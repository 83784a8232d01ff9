/*
 * Feeds menu documents to the parser and checks the menu, the errors and the JSON written back.
 * Most tests start from SmallMenu(), a valid document that they read as it is or damage in one
 * place. ParseMenuDocument() returns a menu together with a list of errors, and an empty list
 * means the document was accepted. MenuToJson() turns a parsed menu into the game's reply, which
 * must itself be readable as a document. The last test holds the demo data to stricter rules than
 * the parser's.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "backoffice/MenuDocument.h"

namespace {

using backoffice::ParseMenuDocument;
using nlohmann::json;

// Two categories; the second pairs forward and backward, by id and by name.
json SmallMenu() {
    // Optional parts are left out on purpose: Mains has no apperanceFrequency, Fries has no image,
    // and both Beer and Fries lack menuItemsPairs. Steak pairs with a meal by id under a wrong
    // name, with one by name alone, and with 21, which is defined only after it.
    return json::parse(R"([
      {"id": 1, "name": "Drinks", "image": "drinks.png", "index": 2, "apperanceFrequency": 0.5,
       "menuItems": [
         {"id": 10, "name": "Tea", "image": "tea.jpg", "price": 2.5, "cookingTime": 5,
          "menuItemsPairs": []},
         {"id": 11, "name": "Beer", "image": "", "price": 4, "cookingTime": 5.5}
       ]},
      {"id": 2, "name": "Mains", "image": "mains.png", "index": 1,
       "menuItems": [
         {"id": 20, "name": "Steak", "image": "steak.png", "price": 20, "cookingTime": 40,
          "menuItemsPairs": [{"id": 11, "name": "whatever", "price": 0}, {"name": "Tea"},
                             {"id": 21}]},
         {"id": 21, "name": "Fries", "price": 3, "cookingTime": 10, "extra": "ignored"}
       ]}
    ])");
}

// One error to a line. An empty result means that the document was accepted.
std::string ErrorsOf(const json& document) {
    std::string joined;
    for (const std::string& error : ParseMenuDocument(document.dump()).errors) {
        joined += error + "\n";
    }
    return joined;
}

TEST(MenuDocument, ReadsCategoriesMealsAndPairs) {
    const backoffice::MenuParseResult result = ParseMenuDocument(SmallMenu().dump());
    // The message after << is evaluated only when the assertion fails, so front() is not called on
    // an empty list.
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    const auto& categories = result.menu.categories;
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0].name, "Drinks");
    EXPECT_EQ(categories[0].index, 2);
    EXPECT_DOUBLE_EQ(categories[0].apperanceFrequency, 0.5);
    // A missing weight is read as 0.
    EXPECT_DOUBLE_EQ(categories[1].apperanceFrequency, 0.0);
    ASSERT_EQ(categories[0].menuItems.size(), 2u);
    EXPECT_DOUBLE_EQ(categories[0].menuItems[1].cookingTime, 5.5);
    EXPECT_EQ(categories[0].menuItems[1].image, "");
    const backoffice::MenuMeal& steak = categories[1].menuItems[0];
    // Pairs keep the order of the document. The first is found by id 11 although its name is
    // "whatever", "Tea" resolves to 10, and 21 is found although it comes later.
    EXPECT_EQ(steak.pairIds, (std::vector<std::int64_t>{11, 10, 21}));
    // Each category's picture comes before those of its meals. Beer's empty name and Fries'
    // missing one are left out.
    EXPECT_EQ(backoffice::ImageNames(result.menu),
              (std::vector<std::string>{"drinks.png", "tea.jpg", "mains.png", "steak.png"}));
}

TEST(MenuDocument, WritesTheGameReplyWithPairsAsMealsOfTheMenu) {
    const json written = backoffice::MenuToJson(ParseMenuDocument(SmallMenu().dump()).menu);
    const json& steak = written[1]["menuItems"][0];
    // The pair is written from the meal it refers to, so the document's "whatever" and price 0
    // become Beer and 4. Comparing whole objects also shows that a pair has just these three keys.
    EXPECT_EQ(steak["menuItemsPairs"][0], json::parse(R"({"id": 11, "name": "Beer", "price": 4})"));
    EXPECT_EQ(steak["menuItemsPairs"][1]["name"], "Tea");
    // Written as an empty array although the document left it out, so a reader finds the key on
    // every meal.
    EXPECT_EQ(written[1]["menuItems"][1]["menuItemsPairs"], json::array());
    EXPECT_EQ(written[1]["apperanceFrequency"], 0.0);
    EXPECT_FALSE(written[1]["menuItems"][1].contains("extra"));
    for (const char* key : {"id", "name", "image", "index", "apperanceFrequency", "menuItems"}) {
        EXPECT_TRUE(written[0].contains(key)) << key;
    }
    for (const char* key : {"id", "name", "image", "price", "cookingTime", "menuItemsPairs"}) {
        EXPECT_TRUE(steak.contains(key)) << key;
    }
    // Reading the reply again gives the same reply.
    EXPECT_EQ(backoffice::MenuToJson(ParseMenuDocument(written.dump()).menu), written);
}

TEST(MenuDocument, ReportsEachProblemWithItsPlace) {
    // Places in the messages count from 1 while the JSON indexes count from 0:
    // m[1]["menuItems"][0]["menuItemsPairs"][2] is reported as pair 3 of meal 1 in category 2. The
    // id 4294967296 is 2^32, just past what 32 bits can hold. Ids and names of meals must be
    // unique over the whole menu, as the duplicates here sit in different categories.
    const struct {
        const char* what;
        std::function<void(json&)> spoil;
        // A part of the message is enough, so a case names just the words that matter to it.
        const char* expected;
    } cases[] = {
        {"category id missing", [](json& m) { m[0].erase("id"); },
         "category 1 (\"Drinks\"): \"id\" is missing"},
        {"category id text", [](json& m) { m[1]["id"] = "2"; }, "\"id\" must be a whole number"},
        {"id beyond 32 bits", [](json& m) { m[1]["id"] = 4294967296LL; },
         "whole number of 32 bits"},
        {"duplicate category id", [](json& m) { m[1]["id"] = 1; }, "is used by another category"},
        {"empty name", [](json& m) { m[0]["name"] = ""; }, "\"name\" must be a text"},
        {"menuItems not array", [](json& m) { m[0]["menuItems"] = 3; },
         "\"menuItems\" must be an array"},
        {"meal not object", [](json& m) { m[0]["menuItems"][0] = 5; },
         "category 1 (\"Drinks\"), meal 1: must be a JSON object"},
        {"negative price", [](json& m) { m[0]["menuItems"][0]["price"] = -1; },
         "meal 1 (\"Tea\"): \"price\" must be a number of 0 or more"},
        {"price missing", [](json& m) { m[0]["menuItems"][0].erase("price"); },
         "\"price\" is missing"},
        {"zero cooking time", [](json& m) { m[1]["menuItems"][1]["cookingTime"] = 0; },
         "meal 2 (\"Fries\"): \"cookingTime\" must be a number above 0"},
        // Beyond the float range the game could not read the menu at all.
        {"price beyond a float", [](json& m) { m[0]["menuItems"][0]["price"] = 1e39; },
         "meal 1 (\"Tea\"): \"price\" must be a number of 0 or more, at most 3.4e38"},
        {"cooking time beyond a float",
         [](json& m) { m[1]["menuItems"][1]["cookingTime"] = 3.5e38; },
         "\"cookingTime\" must be a number above 0, at most 3.4e38"},
        {"weight beyond a float", [](json& m) { m[0]["apperanceFrequency"] = 1e300; },
         "category 1 (\"Drinks\"): \"apperanceFrequency\" must be a number of 0 or more"},
        {"duplicate meal id", [](json& m) { m[1]["menuItems"][1]["id"] = 10; },
         "is used by another meal"},
        {"duplicate meal name", [](json& m) { m[1]["menuItems"][1]["name"] = "Tea"; },
         "the name is used by another meal"},
        {"pair to an unknown id",
         [](json& m) { m[1]["menuItems"][0]["menuItemsPairs"][2]["id"] = 99; },
         "meal 1 (\"Steak\"): pair 3 names no meal of this menu"},
        {"pair to an unknown name",
         [](json& m) { m[1]["menuItems"][0]["menuItemsPairs"][1]["name"] = "Coffee"; },
         "pair 2 names no meal"},
        {"pairs not array", [](json& m) { m[0]["menuItems"][0]["menuItemsPairs"] = "Beer"; },
         "\"menuItemsPairs\" must be an array"},
        {"image with a path", [](json& m) { m[0]["image"] = "../../etc/passwd"; },
         "is not a plain picture name"},
        {"image not text", [](json& m) { m[0]["menuItems"][0]["image"] = 7; },
         "\"image\" must be a text"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that damage from one does not carry over to the next.
        json menu = SmallMenu();
        c.spoil(menu);
        // Searches all errors, since one change can cause several: giving Fries the id 10 also
        // leaves Steak's pair 21 without a meal.
        EXPECT_NE(ErrorsOf(menu).find(c.expected), std::string::npos) << c.what << ":\n"
                                                                      << ErrorsOf(menu);
    }
}

TEST(MenuDocument, TakesNumbersUpToTheLargestFloat) {
    json menu = SmallMenu();
    // The limit is inclusive. The largest float is about 3.4028e38, a little above the rounded
    // 3.4e38 in the messages, and must still pass, while 3.5e38 is refused above.
    menu[0]["menuItems"][0]["price"] = std::numeric_limits<float>::max();
    menu[0]["menuItems"][0]["cookingTime"] = std::numeric_limits<float>::max();
    menu[0]["apperanceFrequency"] = std::numeric_limits<float>::max();
    EXPECT_EQ(ErrorsOf(menu), "");
}

TEST(MenuDocument, RefusesWhatIsNotAMenu) {
    // Nothing at all, broken JSON, an object, a number, and an array whose elements are not
    // objects.
    for (const char* text : {"", "{", "{\"catagories\": []}", "42", "[1, 2]"}) {
        EXPECT_FALSE(ParseMenuDocument(text).errors.empty()) << text;
    }
    // A menu without categories is valid, so emptiness alone is no error.
    EXPECT_TRUE(ParseMenuDocument("[]").errors.empty());
}

TEST(MenuDocument, SafeImageNames) {
    for (const char* good : {"tea.png", "Tea_2-big.JPG", "a", "x.y.z"}) {
        EXPECT_TRUE(backoffice::IsSafeImageName(good)) << good;
    }
    // Strings rather than char pointers, because one name holds a zero byte: the explicit length 4
    // keeps the part after it. The others try a leading dot, path separators, a space, characters
    // special in URLs, 129 characters, and a letter outside ASCII.
    for (const std::string& bad : std::vector<std::string>{
             "", ".png", "..", "../tea.png", "a/b.png", "/etc/passwd", "tea png", "tea%2e.png",
             "tea.png?x=1", "tea&width=1", std::string("te\0a", 4), std::string(129, 'a'),
             "caf\xc3\xa9.png"}) {
        EXPECT_FALSE(backoffice::IsSafeImageName(bad)) << bad;
    }
}

// The demo restaurant that `serve --demo` seeds.
TEST(MenuDocument, DemoMenuIsARealisticRestaurant) {
    // If the file cannot be opened, the text stays empty, which the parser refuses, so the test
    // stops at the check for errors below.
    std::ifstream in(std::string(MENU_BACKOFFICE_DEMO_DATA) + "/menu.json");
    std::stringstream text;
    text << in.rdbuf();
    const backoffice::MenuParseResult demo = ParseMenuDocument(text.str());
    ASSERT_TRUE(demo.errors.empty()) << demo.errors.front();
    ASSERT_GE(demo.menu.categories.size(), 6u);
    std::size_t meals = 0;
    // Equal indexes collapse in a set, so a size equal to the number of categories proves that no
    // two share one.
    std::set<std::int64_t> indexes;
    for (const backoffice::MenuCategory& category : demo.menu.categories) {
        EXPECT_FALSE(category.image.empty()) << category.name;
        EXPECT_FALSE(category.menuItems.empty()) << category.name;
        EXPECT_GT(category.apperanceFrequency, 0.0) << category.name;
        indexes.insert(category.index);
        for (const backoffice::MenuMeal& meal : category.menuItems) {
            ++meals;
            EXPECT_FALSE(meal.image.empty()) << meal.name;
            EXPECT_GT(meal.price, 0.0) << meal.name;
            EXPECT_GE(meal.cookingTime, 5.0) << meal.name;
            EXPECT_LE(meal.cookingTime, 60.0) << meal.name;
            // The parser accepts a meal without pairs or picture, but the demo is expected to show
            // both throughout.
            EXPECT_FALSE(meal.pairIds.empty()) << meal.name;
            EXPECT_EQ(std::count(meal.pairIds.begin(), meal.pairIds.end(), meal.id), 0)
                << meal.name << " pairs with itself";
        }
    }
    EXPECT_GE(meals, 40u);
    EXPECT_EQ(indexes.size(), demo.menu.categories.size()) << "the sort order is ambiguous";
    const std::vector<std::string> images = backoffice::ImageNames(demo.menu);
    // At least one picture must be a .jpg, so the demo does not consist of other formats alone.
    EXPECT_GT(std::count_if(images.begin(), images.end(),
                            [](const std::string& name) { return name.ends_with(".jpg"); }),
              0);
}

}  // namespace
