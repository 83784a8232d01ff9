#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "game/catalogue/Catagory.h"

// The process-wide menu catalogue. It starts as a small built-in menu (reset with every new
// Engine) until the menu service replaces it as a whole.
class MealManager {
public:
    static std::vector<std::shared_ptr<Catagory>> allCatagories;  // in display order
    static std::int32_t _numberOfMeals;  // cache behind numberOfMeals; -1 until counted

    // A fresh copy of the built-in catalogue (new records on every call).
    static std::vector<std::shared_ptr<Catagory>> BuiltInCatagories();

    // The meals of the catalogue as counted on first read; a later catalogue is not recounted.
    static std::int32_t numberOfMeals();

    // After a leading PairsWithKey is stripped: the first category named exactly `name`, else
    // the first whose name begins with it; nullptr when none does.
    static std::shared_ptr<Catagory> GetCatagoryWithName(std::string_view name);
    // The first meal, in catalogue and menu order, whose name begins with `name`; or nullptr.
    static std::shared_ptr<Meal> GetMealWithName(std::string_view name);

    // A customer's meal from the categories of LevelController::currentLevelSettings, drawn by
    // their weights (uniformly when the weights add up to 0.1 or less). nullptr (logged) when
    // no level with categories is being played.
    static std::shared_ptr<Meal> GetRandomMeal();
    // A meal of the catalogue that does not pair with `meal`; `meal` itself when 100 draws find
    // none. The result may be `meal` itself.
    static std::shared_ptr<Meal> GetRandomNotPairOf(const std::shared_ptr<Meal>& meal);

    // The end screen's next level after the level named `currentLevelName`; launches nothing
    // (logged) when no category has that name.
    static void LoadNextLevel(std::string_view currentLevelName, int currentDifficulty);
};
