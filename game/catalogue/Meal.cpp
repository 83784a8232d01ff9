/*
 * Holds a dish and turns the names of its pairs into shared records through MealManager. The
 * lookup waits for the first question about pairs, because the built-in meals are constructed
 * while the catalogue is still being filled. IsPair goes through the same lazy step, so either
 * call may trigger it.
 */
#include "game/catalogue/Meal.h"

#include "game/catalogue/MealManager.h"

Meal::Meal(std::string name, float cost, float prepTime,
           std::shared_ptr<const engine::Picture> picture, std::vector<std::string> pairNames)
    : name(std::move(name)),
      price(cost),
      mealImage(std::move(picture)),
      cookingTime(prepTime),
      menuItemsPairNames(std::move(pairNames)) {}

const std::vector<std::shared_ptr<Meal>>* Meal::getMenuItemPairs() {
    if (menuPairItemIntialized) {
        return menuItemsPairs ? &*menuItemsPairs : nullptr;
    }
    // Set before the lookup, so resolution runs once even when no name is found.
    menuPairItemIntialized = true;
    if (!menuItemsPairNames.empty()) {
        menuItemsPairs.emplace();
        for (const std::string& pairName : menuItemsPairNames) {
            // Names without a match are dropped, so the list can be shorter than the names given,
            // or empty.
            if (std::shared_ptr<Meal> found = MealManager::GetMealWithName(pairName)) {
                menuItemsPairs->push_back(std::move(found));
            }
        }
    }
    if (!menuItemsPairs) {
        return nullptr;
    }
    if (!menuItemsPairs->empty()) {
        std::vector<std::string> names;
        names.reserve(menuItemsPairs->size());
        for (const auto& pair : *menuItemsPairs) {
            names.push_back(pair->name);
        }
        // The lookup accepts a prefix, so the names are replaced by the full ones found: "Coca"
        // would become "Cocacola". When nothing was found the given names stay.
        menuItemsPairNames = std::move(names);
    }
    return &*menuItemsPairs;
}

bool Meal::IsPair(const Meal& withMeal) {
    const auto* pairs = getMenuItemPairs();
    if (pairs == nullptr) {
        return false;
    }
    for (const auto& pair : *pairs) {
        if (pair->name == withMeal.name) {
            return true;
        }
    }
    return false;
}
