#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/pictures/Picture.h"

// One menu item, as the menu document describes it; the fields are public and in document
// order so that a record reader can fill them. Meals are shared (std::shared_ptr) because the
// catalogue, the pair lists and the customers' orders refer to the same record.
class Meal {
public:
    // Every field zero, false, empty or absent: what the document reader starts from.
    Meal() = default;
    Meal(std::string name, float cost, float prepTime,
         std::shared_ptr<const engine::Picture> picture, std::vector<std::string> pairNames);

    std::string name;   // identity in every lookup and pair comparison
    std::string image;  // picture file name on the service; empty = none
    float price = 0.0f;
    std::shared_ptr<const engine::Picture> mealImage;  // absent until the picture is fetched
    float cookingTime = 0.0f;                          // seconds in the kitchen
    std::int32_t id = 0;                               // carried, never used by the game

private:
    // Pair names given to the constructor; never read from the document. Rebuilt from the
    // resolved list on first resolution.
    std::vector<std::string> menuItemsPairNames;

public:
    // Absent (no list at all) is told apart from an empty list: getMenuItemPairs answers none
    // for the first.
    std::optional<std::vector<std::shared_ptr<Meal>>> menuItemsPairs;
    bool menuPairItemIntialized = false;

    // The items this meal pairs with, resolved against the catalogue on first use; nullptr when
    // the meal has no pair list at all. The pointer stays valid as long as this meal.
    // Resolved pairs are shared records: two constructed meals naming each other keep each
    // other alive for good (the built-in menu has no such pair).
    const std::vector<std::shared_ptr<Meal>>* getMenuItemPairs();
    // True when some pair has exactly withMeal's name.
    bool IsPair(const Meal& withMeal);

    const std::vector<std::string>& GetMenuItemsPairNames() const { return menuItemsPairNames; }
};
