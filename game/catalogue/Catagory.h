#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/Meal.h"

// One menu category, as the menu document describes it. Categories are shared
// (std::shared_ptr): the catalogue finds a category's position by identity.
class Catagory {
public:
    // Level names of pairing levels start with this.
    static constexpr std::string_view PairsWithKey = "PairsWith: ";

    Catagory() = default;
    Catagory(std::string name, std::vector<std::shared_ptr<Meal>> meals)
        : name(std::move(name)), menuItems(std::move(meals)) {}

    std::int32_t id = -1;                          // carried, never used by the game
    std::string image;                             // picture file name on the service
    std::string name;                              // identity in level names and progress keys
    std::vector<std::shared_ptr<Meal>> menuItems;  // in menu order
    float apperanceFrequency = 0.0f;               // weight of the category in a level's orders
    std::int32_t allCatagoriesIndex = -1;          // position in the catalogue; -1 until computed
    std::int32_t index = 0;                        // the service's sort key
    // Cache behind mealsWithPairs; empty optional = not computed yet.
    std::optional<std::vector<std::shared_ptr<Meal>>> _mealsWithPairs;
};
