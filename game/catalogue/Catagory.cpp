/*
 * Builds the settings of learn-menu and pairing levels from menu categories and opens the matching
 * scene. A level at difficulty 0 uses the category alone; higher ones mix in weighted copies of
 * the catalogue up to its position, which CalculateIndex finds by object identity. Launch stores
 * the finished settings in LevelController before the scene is opened. The LoadNext methods raise
 * the difficulty up to 2 and then move on to a later category at difficulty 0.
 */
#include "game/catalogue/Catagory.h"

#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "game/catalogue/LevelSettings.h"
#include "game/catalogue/MealManager.h"
#include "game/menus/LevelLoader.h"
#include "game/service/GoogleEventsManager.h"
#include "game/shift/LevelController.h"

namespace {

constexpr int lastDifficulty = 2;
// At higher difficulties every earlier category is mixed in, this one at twice their weight.
constexpr float mixedInWeight = 1.0f;
constexpr float ownWeight = 2.0f;
constexpr float tutorialLength = 300.0f;
constexpr std::int32_t tutorialCustomers = 1;

float LevelLength(int difficulty) {
    // Difficulties 0, 1 and 2 give 200, 265 and 330.
    return 200.0f + 65.0f * static_cast<float>(difficulty);
}

std::int32_t NumberOfCustomers(int difficulty) {
    // Difficulties 0, 1 and 2 give 3, 5 and 7 customers.
    return 3 + 2 * difficulty;
}

std::shared_ptr<Catagory> Shared(Catagory& catagory) {
    // lock gives null for an object no shared_ptr owns, where shared_from_this would throw. The
    // pointer returned also keeps the category alive while the level is put together.
    std::shared_ptr<Catagory> self = catagory.weak_from_this().lock();
    if (!self) {
        engine::Log::Error("category \"" + catagory.name +
                           "\" is not held by a std::shared_ptr, so no level can be made of it; "
                           "make categories with std::make_shared");
    }
    return self;
}

std::shared_ptr<Catagory> WeightedCopy(const Catagory& catagory, float weight) {
    // Weights are set on a copy so that one level's mix does not change the catalogue's own
    // categories.
    std::shared_ptr<Catagory> copy = catagory.GetCopy();
    copy->apperanceFrequency = weight;
    return copy;
}

// How many catalogue categories come up to and including position lastIndex; none for a
// position outside the catalogue (-1, or one left over from a replaced catalogue).
std::size_t CatalogueCountUpTo(std::int32_t lastIndex) {
    // The negative test comes first because casting -1 to size_t would give a huge number.
    if (lastIndex < 0 || static_cast<std::size_t>(lastIndex) >= MealManager::allCatagories.size()) {
        return 0;
    }
    // In a catalogue of five, position 2 gives 3, while -1 and 5 both give 0. The count is also
    // the position of the following category, which the LoadNext methods use.
    return static_cast<std::size_t>(lastIndex) + 1;
}

void Launch(std::shared_ptr<LevelSettings> settings, void (*openScene)()) {
    // Must be stored before openScene, so that the settings are in place whenever the scene
    // starts.
    LevelController::toLoadLevelSettings = std::move(settings);
    openScene();
}

}  // namespace

Catagory::Catagory(std::string name, std::shared_ptr<const engine::Picture> picture,
                   std::vector<std::shared_ptr<Meal>> meals)
    : sprite(std::move(picture)), name(std::move(name)), menuItems(std::move(meals)) {}

const std::vector<std::shared_ptr<Meal>>& Catagory::mealsWithPairs() {
    // The optional tells "not computed" from "computed and empty", so a category without pairs is
    // not searched again. Later changes to menuItems do not reach this list.
    if (!_mealsWithPairs) {
        _mealsWithPairs.emplace();
        for (const auto& meal : menuItems) {
            const auto* pairs = meal->getMenuItemPairs();
            if (pairs != nullptr && !pairs->empty()) {
                _mealsWithPairs->push_back(meal);
            }
        }
    }
    return *_mealsWithPairs;
}

std::shared_ptr<Meal> Catagory::RandomMeal() const {
    if (menuItems.empty()) {
        engine::Log::Error("category \"" + name + "\" has no meals to draw from");
        return nullptr;
    }
    return menuItems[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(menuItems.size())))];
}

std::shared_ptr<Catagory> Catagory::GetCopy() const {
    // id, index, allCatagoriesIndex and the pair cache keep their defaults in the copy; the meal
    // records themselves are shared, not duplicated.
    auto copy = std::make_shared<Catagory>(name, sprite, menuItems);
    copy->image = image;
    copy->apperanceFrequency = apperanceFrequency;
    return copy;
}

void Catagory::CalculateIndex() {
    // A position that is already set, even one read from the menu document, is kept without a
    // search.
    if (allCatagoriesIndex != -1) {
        return;
    }
    const auto& all = MealManager::allCatagories;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Compares addresses, not names, so a copy made by GetCopy is not found and stays at -1.
        if (all[i].get() == this) {
            allCatagoriesIndex = static_cast<std::int32_t>(i);
            return;
        }
    }
}

std::string Catagory::PairsWithLevelName() const {
    return std::string(PairsWithKey) + name;
}

void Catagory::LoadAsLevel(int difficulty) {
    std::shared_ptr<Catagory> self = Shared(*this);
    if (!self) {
        return;
    }
    CalculateIndex();
    std::vector<std::shared_ptr<Catagory>> catagories;
    if (difficulty <= 0) {
        // The category itself goes in, not a copy, with whatever weight it already carries.
        catagories.push_back(self);
    } else {
        // For position 2 this makes three copies, weighted 1, 1 and finally 2, so the last
        // category holds half of the total weight.
        const std::size_t count = CatalogueCountUpTo(allCatagoriesIndex);
        for (std::size_t i = 0; i < count; ++i) {
            catagories.push_back(WeightedCopy(*MealManager::allCatagories[i], mixedInWeight));
        }
        if (catagories.empty()) {
            engine::Log::Error("category \"" + name +
                               "\" is not in the catalogue; its level mixes in no other category");
            catagories.push_back(GetCopy());
        }
        catagories.back()->apperanceFrequency = ownWeight;
    }

    // Has to run before the launches below, which move catagories away and would leave its size
    // unspecified.
    GoogleEventsManager::LevelEntered(static_cast<int>(catagories.size()), difficulty);

    // Only the catalogue's first category at difficulty 0 opens the tutorial, with length 300 and
    // one customer instead of the usual 200 and 3.
    if (allCatagoriesIndex == 0 && difficulty == 0) {
        Launch(std::make_shared<LevelSettings>(GameMode::learnMenu, name, difficulty,
                                               std::move(catagories), tutorialLength,
                                               tutorialCustomers),
               &LevelLoader::LoadTutorialWithTransition);
        return;
    }
    Launch(std::make_shared<LevelSettings>(GameMode::learnMenu, name, difficulty,
                                           std::move(catagories), LevelLength(difficulty),
                                           NumberOfCustomers(difficulty)),
           &LevelLoader::LoadGameWithTransition);
}

void Catagory::LoadAsPairLevel(int difficulty) {
    std::shared_ptr<Catagory> self = Shared(*this);
    if (!self) {
        return;
    }
    CalculateIndex();
    std::vector<std::shared_ptr<Catagory>> catagories;
    if (difficulty > 0) {
        const std::size_t count = CatalogueCountUpTo(allCatagoriesIndex);
        for (std::size_t i = 0; i < count; ++i) {
            Catagory& catalogued = *MealManager::allCatagories[i];
            // Categories without pairs are left out, as they have nothing to ask in a pairing
            // level.
            if (!catalogued.mealsWithPairs().empty()) {
                catagories.push_back(WeightedCopy(catalogued, mixedInWeight));
            }
        }
    }
    // Reached at difficulty 0, and also when no category up to this position has pairs; the level
    // then consists of this category alone.
    if (catagories.empty()) {
        catagories.push_back(self);
    }
    if (difficulty > 0) {
        // Without an earlier category with pairs this is the catalogue's own object.
        catagories.back()->apperanceFrequency = ownWeight;
    }
    Launch(std::make_shared<LevelSettings>(GameMode::pairWith, PairsWithLevelName(), difficulty,
                                           std::move(catagories), LevelLength(difficulty),
                                           NumberOfCustomers(difficulty)),
           &LevelLoader::LoadPairingGameWithTransition);
}

bool Catagory::NextLevelExists(int currentDifficulty) {
    CalculateIndex();
    const auto lastIndex = static_cast<std::int32_t>(MealManager::allCatagories.size()) - 1;
    // Both conditions must hold: the last category at difficulty 1 still has a next level, and so
    // does an earlier category at difficulty 2.
    return !(currentDifficulty == lastDifficulty && allCatagoriesIndex == lastIndex);
}

void Catagory::LoadNextLevel(int currentDifficulty) {
    if (!NextLevelExists(currentDifficulty)) {
        LoadAsLevel(lastDifficulty);
        return;
    }
    if (currentDifficulty != lastDifficulty) {
        // Difficulty rises within a category first, so the sequence runs 0, 1, 2 and then on to
        // the next category at 0.
        LoadAsLevel(currentDifficulty + 1);
        return;
    }
    // The position may come from the menu document, so it is bounded before any arithmetic.
    const std::size_t next = CatalogueCountUpTo(allCatagoriesIndex);
    // A category outside the catalogue keeps position -1, which gives 0 here and replays its own
    // level.
    if (next == 0 || next >= MealManager::allCatagories.size()) {
        engine::Log::Error("category \"" + name +
                           "\" has a position from a replaced catalogue; replaying its level");
        LoadAsLevel(lastDifficulty);
        return;
    }
    MealManager::allCatagories[next]->LoadAsLevel(0);
}

void Catagory::LoadNextPairingLevel(int currentDifficulty) {
    CalculateIndex();
    if (currentDifficulty != lastDifficulty) {
        LoadAsPairLevel(currentDifficulty + 1);
        return;
    }
    const auto& all = MealManager::allCatagories;
    // Starts just after this category: from position 1 the search begins at 2. An object outside
    // the catalogue starts at 0 and so searches all of it.
    for (std::size_t i = CatalogueCountUpTo(allCatagoriesIndex); i < all.size(); ++i) {
        if (!all[i]->mealsWithPairs().empty()) {
            all[i]->LoadAsPairLevel(0);
            return;
        }
    }
    // No later category has pairs, so pairing starts over with this category at difficulty 0,
    // whereas LoadNextLevel repeats the highest difficulty.
    LoadAsPairLevel(0);
}
