#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One menu item, as the menu document describes it. Meals are shared (std::shared_ptr) because
// the catalogue, the pair lists and the customers' orders refer to the same record.
class Meal {
public:
    // Every field zero, false or empty: what the document reader starts from.
    Meal() = default;
    Meal(std::string name, float cost, float prepTime, std::vector<std::string> pairNames)
        : name(std::move(name)),
          price(cost),
          cookingTime(prepTime),
          menuItemsPairNames(std::move(pairNames)) {}

    std::string name;   // identity in every lookup and pair comparison
    std::string image;  // picture file name on the service; empty = none
    float price = 0.0f;
    float cookingTime = 0.0f;  // seconds in the kitchen
    std::int32_t id = 0;       // carried, never used by the game

    const std::vector<std::string>& GetMenuItemsPairNames() const { return menuItemsPairNames; }

private:
    // Pair names given to the constructor; never read from the document.
    std::vector<std::string> menuItemsPairNames;

public:
    std::vector<std::shared_ptr<Meal>> menuItemsPairs;
    bool menuPairItemIntialized = false;
};
