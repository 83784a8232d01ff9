/*
 * Builds meals and categories for the catalogue tests and looks up existing ones by name. New
 * records stay outside MealManager::allCatagories until a test adds them, while the lookups return
 * the shared catalogue records themselves, so changes made through them reach the catalogue.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/Catagory.h"
#include "game/catalogue/Meal.h"
#include "game/catalogue/MealManager.h"

namespace cataloguetest {

// A meal made by code, with pair names resolved against the catalogue on first use.
inline std::shared_ptr<Meal> NamedMeal(std::string name, std::vector<std::string> pairNames = {}) {
    return std::make_shared<Meal>(std::move(name), 1.0f, 5.0f, nullptr, std::move(pairNames));
}

// A meal as the document reader makes it: its pairs are records of their own, not the
// catalogue's meals.
inline std::shared_ptr<Meal> DocumentMeal(std::string name,
                                          const std::vector<std::string>& pairNames) {
    auto meal = std::make_shared<Meal>();
    meal->name = std::move(name);
    // Gives the meal a pair list even when pairNames is empty, which is not the same as leaving
    // the optional unset.
    meal->menuItemsPairs.emplace();
    for (const std::string& pairName : pairNames) {
        auto pair = std::make_shared<Meal>();
        pair->name = pairName;
        meal->menuItemsPairs->push_back(std::move(pair));
    }
    return meal;
}

inline std::shared_ptr<Catagory> MakeCatagory(std::string name,
                                              std::vector<std::shared_ptr<Meal>> meals,
                                              float weight = 0.0f) {
    auto catagory = std::make_shared<Catagory>(std::move(name), nullptr, std::move(meals));
    // Set afterwards because the constructor takes no weight and leaves it at 0.
    catagory->apperanceFrequency = weight;
    return catagory;
}

// Returns the first match in catalogue order, so a later category with the same name is not found.
// An unknown name gives null.
inline std::shared_ptr<Catagory> Catalogued(const std::string& name) {
    for (const auto& catagory : MealManager::allCatagories) {
        if (catagory->name == name) {
            return catagory;
        }
    }
    return nullptr;
}

// Searches category by category, so a meal name used twice yields the one in the earlier category;
// null if there is none.
inline std::shared_ptr<Meal> CataloguedMeal(const std::string& name) {
    for (const auto& catagory : MealManager::allCatagories) {
        for (const auto& meal : catagory->menuItems) {
            if (meal->name == name) {
                return meal;
            }
        }
    }
    return nullptr;
}

// Keeps order and duplicates, so lists can be compared by name. Each entry must be non-null.
inline std::vector<std::string> NamesOf(const std::vector<std::shared_ptr<Meal>>& meals) {
    std::vector<std::string> names;
    for (const auto& meal : meals) {
        names.push_back(meal->name);
    }
    return names;
}

}  // namespace cataloguetest
