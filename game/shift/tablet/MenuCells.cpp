/*
 * Turns catalogue records into list cells whose press callbacks lead to the kitchen order or to
 * the live tablet's meals page.
 */
#include "game/shift/tablet/MenuCells.h"

#include <charconv>

#include "game/catalogue/Catagory.h"
#include "game/catalogue/Meal.h"
#include "game/localisation/LocalizationManager.h"
#include "game/shift/tablet/OrderAppManager.h"
#include "game/shift/tablet/OrdersComputer.h"

std::string PriceText(float price) {
    char digits[32];
    // Without a format argument to_chars writes the shortest digits that read back as the same
    // float, and no terminator, so the string is built up to written.ptr.
    const auto written = std::to_chars(digits, digits + sizeof digits, price);
    return std::string(digits, written.ptr) + LocalizationManager::currencySign();
}

OrderListCell::Content ListedMeal::GetCellContent() const {
    // The callback holds the meal itself, not this wrapper: PopulateWith's wrappers are locals,
    // gone before a press.
    const std::shared_ptr<Meal> ordered = meal;
    return {meal->name, PriceText(meal->price), meal->mealImage,
            [ordered] { OrdersComputer::OrderMeal(ordered); }};
}

OrderListCell::Content ListedCatagory::GetCellContent() const {
    const std::shared_ptr<Catagory> opened = catagory;
    return {catagory->name, "", catagory->sprite, [opened] {
                if (OrderAppManager* app = OrderAppManager::instance.Get()) {
                    app->SetCatagory(opened);
                }
            }};
}
