#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pictures/Picture.h"
#include "game/catalogue/Meal.h"

// One menu category, as the menu document describes it; the fields are public and in document
// order so that a record reader can fill them. Categories are shared (std::shared_ptr): the
// catalogue finds a category's position by identity, and a level may hold the catalogue's own
// object. The level operations need that shared ownership; on a category not held by a
// shared_ptr they log an error and launch nothing.
class Catagory : public std::enable_shared_from_this<Catagory> {
public:
    // Level names of pairing levels start with this.
    static constexpr std::string_view PairsWithKey = "PairsWith: ";

    Catagory() = default;
    Catagory(std::string name, std::shared_ptr<const engine::Picture> picture,
             std::vector<std::shared_ptr<Meal>> meals);

    std::int32_t id = -1;                           // carried, never used by the game
    std::shared_ptr<const engine::Picture> sprite;  // absent until the picture is fetched
    std::string image;                              // picture file name on the service
    std::string name;                               // identity in level names and progress keys
    // In menu order. The array is only ever replaced as a whole, never edited, so the copies
    // made by GetCopy hold the very same meal records.
    std::vector<std::shared_ptr<Meal>> menuItems;
    float apperanceFrequency = 0.0f;       // weight of the category in a level's orders
    std::int32_t allCatagoriesIndex = -1;  // position in the catalogue; -1 until computed
    std::int32_t index = 0;                // the service's sort key
    // Cache behind mealsWithPairs; empty optional = not computed yet.
    std::optional<std::vector<std::shared_ptr<Meal>>> _mealsWithPairs;

    // The meals with at least one pair, in menu order; computed once, never recomputed.
    const std::vector<std::shared_ptr<Meal>>& mealsWithPairs();
    // A uniformly drawn meal; nullptr (logged) for a category without meals.
    std::shared_ptr<Meal> RandomMeal() const;
    // A new category sharing the name, pictures, meals and weight of this one, outside the
    // catalogue and with its own pair cache, so that a level can change its weight freely.
    std::shared_ptr<Catagory> GetCopy() const;
    // Finds this very object in the catalogue, once; stays -1 for an object not in it.
    void CalculateIndex();

    std::string PairsWithLevelName() const;
    // Stores the level's settings in LevelController::toLoadLevelSettings and opens its scene
    // behind a transition.
    void LoadAsLevel(int difficulty);
    void LoadAsPairLevel(int difficulty);
    // False only for difficulty 2 of the catalogue's last category.
    bool NextLevelExists(int currentDifficulty);
    // The learn-menu level after this one; the last level replays itself.
    void LoadNextLevel(int currentDifficulty);
    // The pairing level after this one, skipping categories without pairs.
    void LoadNextPairingLevel(int currentDifficulty);
};
