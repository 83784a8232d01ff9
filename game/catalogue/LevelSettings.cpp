/*
 * Builds a level from its parts and derives totals from its category list. The constructor leaves
 * the derived fields at their defaults, so ReIntialize has to run before the weight total, the
 * meal counts or the pair list mean anything.
 */
#include "game/catalogue/LevelSettings.h"

LevelSettings::LevelSettings(GameMode gameMode, std::string levelName, std::int32_t difficulty,
                             std::vector<std::shared_ptr<Catagory>> catagories, float levelLength,
                             std::int32_t numberOfCustomers)
    : levelName(std::move(levelName)),
      difficulty(difficulty),
      catagories(std::move(catagories)),
      levelLength(levelLength),
      numberOfCustomers(numberOfCustomers),
      gameMode(gameMode) {}

void LevelSettings::ReIntialize() {
    // The same object can be played again, so the sums restart from zero; otherwise a second run
    // would double them and repeat the pair list.
    mealsWithPairs.clear();
    totalCatagoryApperanceFrequency = 0.0f;
    catagoriesWithPairData = 0;
    numberOfMeals = 0;
    for (const auto& catagory : catagories) {
        totalCatagoryApperanceFrequency += catagory->apperanceFrequency;
        const auto& withPairs = catagory->mealsWithPairs();
        if (!withPairs.empty()) {
            mealsWithPairs.insert(mealsWithPairs.end(), withPairs.begin(), withPairs.end());
            ++catagoriesWithPairData;
        }
        numberOfMeals += static_cast<std::int32_t>(catagory->menuItems.size());
    }
}
