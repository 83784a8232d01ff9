#pragma once

#include <cstdint>
#include <memory>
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
};
