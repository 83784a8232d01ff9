#include "game/catalogue/MealManager.h"

#include <string>

#include "engine/core/ProcessState.h"

namespace {

std::shared_ptr<Meal> MakeMeal(std::string name, float price, float cookingTime,
                               std::vector<std::string> pairNames = {}) {
    return std::make_shared<Meal>(std::move(name), price, cookingTime, std::move(pairNames));
}

std::shared_ptr<Catagory> MakeCatagory(std::string name, std::vector<std::shared_ptr<Meal>> meals) {
    return std::make_shared<Catagory>(std::move(name), std::move(meals));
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
std::int32_t MealManager::_numberOfMeals = -1;

namespace {

engine::ProcessStateReset resetCatalogue([] {
    MealManager::allCatagories = MealManager::BuiltInCatagories();
    MealManager::_numberOfMeals = -1;
});

}  // namespace
