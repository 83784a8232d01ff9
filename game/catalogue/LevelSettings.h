#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/Catagory.h"

// Which game a level is; stored as a 32-bit integer.
enum class GameMode : std::int32_t {
    learnMenu = 0,  // the restaurant shift
    pairWith = 1,   // the pairing quiz
};

// One level: the categories customers order from with their weights, its length and its
// customers. Held in a shared_ptr: a restart plays the same object again, and ReIntialize
// recomputes the derived fields each time.
class LevelSettings {
public:
    LevelSettings(GameMode gameMode, std::string levelName, std::int32_t difficulty,
                  std::vector<std::shared_ptr<Catagory>> catagories, float levelLength,
                  std::int32_t numberOfCustomers);

    // The category's name, or PairsWithKey + name for pairing levels; also the progress key.
    std::string levelName;
    std::int32_t difficulty = 0;  // 0, 1 or 2
    // Weighted by their apperanceFrequency.
    std::vector<std::shared_ptr<Catagory>> catagories;
    float totalCatagoryApperanceFrequency = 0.0f;  // derived
    float levelLength = 0.0f;                      // seconds
    std::int32_t numberOfCustomers = 0;
    std::int32_t catagoriesWithPairData = 0;  // derived: categories that have meals with pairs
    GameMode gameMode = GameMode::learnMenu;
    std::vector<std::shared_ptr<Meal>> mealsWithPairs;  // derived, in category order
    std::int32_t numberOfMeals = 0;                     // derived

    // Recomputes the derived fields from catagories.
    void ReIntialize();
};
