/*
 * Reads a menu document into shared category and meal records, with one reader function per record
 * type. FromJson starts ReadCatagory for the list, and that starts ReadMeal for its meals. The
 * fields are chained with &&, so the first one that fails ends the read and the failure travels up
 * to FromJson.
 */
#include "game/service/CatagoryHolder.h"

#include "engine/json/JsonRecordReader.h"

namespace {

bool ReadMeal(engine::JsonRecordReader& json, Meal& meal) {
    // A meal's pairs are meals too, so the reader passes itself on for the nested list.
    return json.Field("name", meal.name) && json.Field("image", meal.image) &&
           json.Field("price", meal.price) && json.Field("cookingTime", meal.cookingTime) &&
           json.Field("id", meal.id) &&
           json.Records("menuItemsPairs", meal.menuItemsPairs, ReadMeal) &&
           json.Field("menuPairItemIntialized", meal.menuPairItemIntialized);
}

bool ReadCatagory(engine::JsonRecordReader& json, Catagory& catagory) {
    return json.Field("id", catagory.id) && json.Field("image", catagory.image) &&
           json.Field("name", catagory.name) &&
           json.Records("menuItems", catagory.menuItems, ReadMeal) &&
           json.Field("apperanceFrequency", catagory.apperanceFrequency) &&
           json.Field("allCatagoriesIndex", catagory.allCatagoriesIndex) &&
           json.Field("index", catagory.index) &&
           json.Records("_mealsWithPairs", catagory._mealsWithPairs, ReadMeal);
}

}  // namespace

std::optional<CatagoryHolder> CatagoryHolder::FromJson(std::string_view text, std::string* error) {
    CatagoryHolder holder;
    const bool read = engine::ReadJsonRecord(
        text,
        [&holder](engine::JsonRecordReader& json) {
            return json.Records("catagories", holder.catagories, ReadCatagory);
        },
        error);
    if (!read) {
        return std::nullopt;
    }
    return holder;
}
