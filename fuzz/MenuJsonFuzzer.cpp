// The game's menu reader on outside text (the service's reply and the device's cached copy),
// then the catalogue lookups that walk what it read.
#include <algorithm>
#include <cmath>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/catalogue/MealManager.h"
#include "game/service/CatagoryHolder.h"

namespace {

void CheckMeal(const Meal& meal) {
    fuzz::Check(std::isfinite(meal.price) && std::isfinite(meal.cookingTime),
                "a meal's price and cooking time are finite");
    if (!meal.menuItemsPairs) {
        return;
    }
    for (const std::shared_ptr<Meal>& pair : *meal.menuItemsPairs) {
        fuzz::Check(pair != nullptr, "a pair list holds no null entry");
        CheckMeal(*pair);
    }
}

void CheckCatagory(const Catagory& catagory) {
    fuzz::Check(std::isfinite(catagory.apperanceFrequency),
                "a category's appearance frequency is finite");
    for (const std::shared_ptr<Meal>& meal : catagory.menuItems) {
        fuzz::Check(meal != nullptr, "a category holds no null meal");
        CheckMeal(*meal);
    }
}

// The pair cache a category computes holds its own meals that have pairs.
void CheckComputedPairs(Catagory& catagory) {
    for (const std::shared_ptr<Meal>& meal : catagory.mealsWithPairs()) {
        fuzz::Check(std::ranges::find(catagory.menuItems, meal) != catagory.menuItems.end(),
                    "a meal with pairs is one of its category's meals");
        const auto* pairs = meal->getMenuItemPairs();
        fuzz::Check(pairs != nullptr && !pairs->empty(), "a meal with pairs has some");
        for (const std::shared_ptr<Meal>& pair : *pairs) {
            fuzz::Check(meal->IsPair(*pair), "a meal pairs with every meal of its pair list");
        }
    }
}

// A category without a position from the document finds its own; only the last one's hardest
// level has no next level.
void CheckPlace(const std::shared_ptr<Catagory>& catagory) {
    const bool fromDocument = catagory->allCatagoriesIndex != -1;
    catagory->CalculateIndex();
    if (fromDocument) {
        return;
    }
    const auto& all = MealManager::allCatagories;
    const auto index = static_cast<std::size_t>(catagory->allCatagoriesIndex);
    fuzz::Check(catagory->allCatagoriesIndex >= 0 && index < all.size() && all[index] == catagory,
                "a category finds its own place in the catalogue");
    fuzz::Check(catagory->NextLevelExists(0) && catagory->NextLevelExists(1) &&
                    catagory->NextLevelExists(2) == (index + 1 != all.size()),
                "only the last category's hardest level has no next level");
}

// What a level does with the catalogue: name lookups, pair lists, its place in the order.
void WalkCatalogue() {
    for (const std::shared_ptr<Catagory>& catagory : MealManager::allCatagories) {
        // A document may carry the pair cache itself; then it is taken as it stands.
        if (!catagory->_mealsWithPairs) {
            CheckComputedPairs(*catagory);
        }
        for (const std::shared_ptr<Meal>& meal : catagory->menuItems) {
            const std::shared_ptr<Meal> found = MealManager::GetMealWithName(meal->name);
            fuzz::Check(found != nullptr && found->name.starts_with(meal->name),
                        "every meal of the catalogue is found by its name");
        }
        // The end screen finds the category of the level just played by the level's name.
        const std::shared_ptr<Catagory> named =
            MealManager::GetCatagoryWithName(catagory->PairsWithLevelName());
        fuzz::Check(named != nullptr && named->name.starts_with(catagory->name),
                    "every category is found by its pairing level's name");
        CheckPlace(catagory);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::string error;
    std::optional<CatagoryHolder> holder = CatagoryHolder::FromJson(fuzz::Text(data, size), &error);
    fuzz::Check(holder.has_value() == error.empty(), "a read fails exactly when it gives a reason");
    if (!holder) {
        return 0;
    }
    for (const std::shared_ptr<Catagory>& catagory : holder->catagories) {
        fuzz::Check(catagory != nullptr, "the menu holds no null category");
        CheckCatagory(*catagory);
    }
    MealManager::allCatagories = std::move(holder->catagories);
    WalkCatalogue();
    MealManager::allCatagories.clear();
    return 0;
}
