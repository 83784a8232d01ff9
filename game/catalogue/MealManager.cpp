/*
 * Owns the menu catalogue and answers the questions the game asks of it: lookups by name, random
 * draws and the step to the next level. Lookups and the draw of a non-pair go over the whole
 * catalogue, while a customer's meal comes from the categories of the level in
 * LevelController::currentLevelSettings. That draw relies on the level's weight total, which
 * LevelSettings::ReIntialize computes beforehand. LoadNextLevel finds the category by level name
 * and leaves the launch to it.
 */
#include "game/catalogue/MealManager.h"

#include <algorithm>
#include <string>

#include "engine/core/ProcessState.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "game/catalogue/LevelSettings.h"
#include "game/shift/LevelController.h"

namespace {

// At or below this total the weights are ignored and each category is equally likely.
constexpr float weightedDrawThreshold = 0.1f;
constexpr int notPairAttempts = 100;

std::shared_ptr<Meal> MakeMeal(std::string name, float price, float cookingTime,
                               std::vector<std::string> pairNames = {}) {
    return std::make_shared<Meal>(std::move(name), price, cookingTime, nullptr,
                                  std::move(pairNames));
}

std::shared_ptr<Catagory> MakeCatagory(std::string name, std::vector<std::shared_ptr<Meal>> meals) {
    return std::make_shared<Catagory>(std::move(name), nullptr, std::move(meals));
}

}  // namespace

std::vector<std::shared_ptr<Catagory>> MealManager::BuiltInCatagories() {
    return {
        MakeCatagory("Drinks", {MakeMeal("Cocacola", 8, 2), MakeMeal("Tea", 5, 2),
                                MakeMeal("Ameriacno", 6, 2), MakeMeal("Beer", 10, 2),
                                MakeMeal("Vodka", 14, 2)}),
        MakeCatagory("Sandwiches", {MakeMeal("Sandwich1", 8, 10, {"Cocacola", "Beer", "Vodka"})}),
        MakeCatagory("Breakfasts", {MakeMeal("Breakfast1", 8, 10, {"Tea", "Ameriacno"})}),
        MakeCatagory("Deserts", {MakeMeal("Desert1", 8, 10)}),
    };
}

std::vector<std::shared_ptr<Catagory>> MealManager::allCatagories =
    MealManager::BuiltInCatagories();
// The marker is -1 and not 0, since 0 is a valid count for a catalogue without meals.
std::int32_t MealManager::_numberOfMeals = -1;

namespace {

engine::ProcessStateReset resetCatalogue([] {
    // List and cached count are put back together; a count left from an earlier list would give
    // GetRandomNotPairOf the wrong range to draw from.
    MealManager::allCatagories = MealManager::BuiltInCatagories();
    MealManager::_numberOfMeals = -1;
});

}  // namespace

std::int32_t MealManager::numberOfMeals() {
    if (_numberOfMeals == -1) {
        std::int32_t count = 0;
        for (const auto& catagory : allCatagories) {
            count += static_cast<std::int32_t>(catagory->menuItems.size());
        }
        _numberOfMeals = count;
    }
    return _numberOfMeals;
}

std::shared_ptr<Catagory> MealManager::GetCatagoryWithName(std::string_view name) {
    // A pairing level's name is the key followed by the category name, so both kinds of level lead
    // to the same category.
    if (name.starts_with(Catagory::PairsWithKey)) {
        name.remove_prefix(Catagory::PairsWithKey.size());
    }
    // A level's name is its category's full name, so the exact match wins over a longer name
    // that merely begins with it ("Pizza" against "Pizza Classics").
    const auto exact =
        std::find_if(allCatagories.begin(), allCatagories.end(),
                     [name](const auto& catagory) { return catagory->name == name; });
    if (exact != allCatagories.end()) {
        return *exact;
    }
    // Reached only without an exact match; among several names with this beginning, catalogue
    // order decides.
    for (const auto& catagory : allCatagories) {
        if (std::string_view(catagory->name).starts_with(name)) {
            return catagory;
        }
    }
    return nullptr;
}

std::shared_ptr<Meal> MealManager::GetMealWithName(std::string_view name) {
    for (const auto& catagory : allCatagories) {
        for (const auto& meal : catagory->menuItems) {
            if (std::string_view(meal->name).starts_with(name)) {
                return meal;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<Meal> MealManager::GetRandomMeal() {
    // The local shared_ptr keeps the settings alive for the whole draw, even if the current level
    // is replaced meanwhile.
    const std::shared_ptr<LevelSettings> settings = LevelController::currentLevelSettings;
    if (!settings || settings->catagories.empty()) {
        engine::Log::Error(
            "GetRandomMeal needs a level being played with at least one category; launch a "
            "level before customers order");
        return nullptr;
    }
    const auto& catagories = settings->catagories;
    const float total = settings->totalCatagoryApperanceFrequency;
    if (total > weightedDrawThreshold) {
        // Each weight takes a slice of 0..total, and the slice in which r turns negative wins.
        // With weights 1 and 3, a draw of 2.5 becomes 1.5 after the first category and -1.5 after
        // the second, so the second is chosen.
        float r = engine::Random::Range(0.0f, total);
        for (const auto& catagory : catagories) {
            r -= catagory->apperanceFrequency;
            if (r < 0.0f) {
                return catagory->RandomMeal();
            }
        }
        // Rounding, or a draw equal to the total, can leave r at zero or above after the last
        // category; the last one then takes it.
        return catagories.back()->RandomMeal();
    }
    // The result is used as an index, so the upper end of the range must be exclusive.
    const int drawn = engine::Random::Range(0, static_cast<int>(catagories.size()));
    return catagories[static_cast<std::size_t>(drawn)]->RandomMeal();
}

std::shared_ptr<Meal> MealManager::GetRandomNotPairOf(const std::shared_ptr<Meal>& meal) {
    if (!meal) {
        engine::Log::Error("GetRandomNotPairOf was given no meal");
        return nullptr;
    }
    // Each attempt draws afresh, because a meal with many pairs may be hit repeatedly before
    // another turns up.
    for (int attempt = 0; attempt < notPairAttempts; ++attempt) {
        int r = engine::Random::Range(0, numberOfMeals());
        for (const auto& catagory : allCatagories) {
            const auto count = static_cast<int>(catagory->menuItems.size());
            // With the built-in counts 5, 1, 1, 1, a draw of 2 becomes -3 in the first category
            // and picks position 2. A draw of 6 goes to 1, 0 and then -1, which picks position 0
            // of the third.
            r -= count;
            if (r >= 0 || count == 0) {
                continue;
            }
            // The first category reached gives a uniform meal; later ones give their last.
            const int position = std::clamp(-r - 1, 0, count - 1);
            const std::shared_ptr<Meal>& candidate =
                catagory->menuItems[static_cast<std::size_t>(position)];
            // After a rejection r stays negative, so the same attempt goes on to offer the last
            // meal of each later category. For "Sandwich1" a draw of 4 hits its pair "Cocacola",
            // then reaches "Sandwich1" itself, which is returned because it is not its own pair.
            if (!meal->IsPair(*candidate)) {
                return candidate;
            }
        }
    }
    return meal;
}

void MealManager::LoadNextLevel(std::string_view currentLevelName, int currentDifficulty) {
    const std::shared_ptr<Catagory> catagory = GetCatagoryWithName(currentLevelName);
    if (!catagory) {
        engine::Log::Error("no category of the catalogue matches the level \"" +
                           std::string(currentLevelName) + "\"; no next level is launched");
        return;
    }
    // The category was found without the key, so the unstripped name has to decide which kind of
    // level follows.
    if (currentLevelName.starts_with(Catagory::PairsWithKey)) {
        catagory->LoadNextPairingLevel(currentDifficulty);
        return;
    }
    const std::shared_ptr<LevelSettings> current = LevelController::currentLevelSettings;
    if (!current) {
        engine::Log::Error("no level is being played; the next level follows difficulty " +
                           std::to_string(currentDifficulty));
        catagory->LoadNextLevel(currentDifficulty);
        return;
    }
    // For a menu level the difficulty of the level being played counts; the argument serves only
    // when there is none.
    catagory->LoadNextLevel(current->difficulty);
}
