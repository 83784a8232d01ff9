#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace backoffice {

struct MenuMeal {
    std::int64_t id = 0;
    std::string name;
    std::string image;  // empty: the meal has no picture
    double price = 0.0;
    double cookingTime = 0.0;           // seconds
    std::vector<std::int64_t> pairIds;  // ids of other meals of the menu, in order
};

struct MenuCategory {
    std::int64_t id = 0;
    std::string name;
    std::string image;
    std::int64_t index = 0;  // the game's sort key
    double apperanceFrequency = 0.0;
    std::vector<MenuMeal> menuItems;
};

struct Menu {
    std::vector<MenuCategory> categories;  // in document order
};

// One fault of a menu document: where (a JSON path such as "$[0].menuItems[2].price") and
// what is wrong there.
struct MenuProblem {
    std::string path;
    std::string message;
};

struct MenuParseResult {
    Menu menu;
    std::vector<std::string> errors;    // each names the place in the document; empty when valid
    std::vector<MenuProblem> problems;  // the same faults, in the same order, by JSON path
};

// Reads a menu in the GetMenu reply format: a JSON array of categories. Every id is an
// integer, unique among categories and among meals; names are non-empty and meal names
// unique; prices are at least 0 and cooking times above 0; picture names pass
// IsSafeImageName. A pair is a meal object naming a meal of this menu by "id" (or by "name"
// when it has no id). Keys the game does not read are ignored.
MenuParseResult ParseMenuDocument(std::string_view text);

// The GetMenu reply. Pairs come out as {"id", "name", "price"} of the meal they name.
nlohmann::json MenuToJson(const Menu& menu);

// Every picture name of categories and meals, once each, in menu order.
std::vector<std::string> ImageNames(const Menu& menu);

// 1 to 128 characters from A-Z a-z 0-9 . _ - , not starting with a dot. The game puts the
// name into its request URL without encoding, and the admin tool looks it up in a folder.
bool IsSafeImageName(std::string_view name);

}  // namespace backoffice
