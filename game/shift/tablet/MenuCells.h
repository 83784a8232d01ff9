#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/common/OrderList.h"

class Catagory;
class Meal;

// The menu as cells of the tablet's lists. Meal and Catagory stay plain catalogue records: these
// wrappers give them their cell content here, where the tablet's operations live.

// A meal's cell: name, price with the currency sign, picture; a press orders it.
class ListedMeal final : public OrderList::Listable {
public:
    explicit ListedMeal(std::shared_ptr<Meal> meal) : meal(std::move(meal)) {}
    OrderListCell::Content GetCellContent() const override;

    std::shared_ptr<Meal> meal;
};

// A category's cell: name and picture, no price; a press opens its meals on the live tablet.
class ListedCatagory final : public OrderList::Listable {
public:
    explicit ListedCatagory(std::shared_ptr<Catagory> catagory) : catagory(std::move(catagory)) {}
    OrderListCell::Content GetCellContent() const override;

    std::shared_ptr<Catagory> catagory;
};

// The price in its shortest decimal form (8, 7.5, 12.25) followed directly by the current
// language's currency sign.
std::string PriceText(float price);

// Fills `list` with one cell per entry, in order.
template <class Listed, class Record>
void PopulateWith(OrderList& list, std::span<const std::shared_ptr<Record>> records) {
    std::vector<Listed> entries;
    entries.reserve(records.size());
    for (const std::shared_ptr<Record>& record : records) {
        entries.emplace_back(record);
    }
    std::vector<const OrderList::Listable*> items;
    items.reserve(entries.size());
    for (const Listed& entry : entries) {
        items.push_back(&entry);
    }
    list.PopulateCells(items);
}
