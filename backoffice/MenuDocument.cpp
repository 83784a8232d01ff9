/*
 * Turns menu JSON into a Menu and back, and gathers the faults it finds instead of stopping at the
 * first. ParseMenuDocument reads categories and meals in one pass through a Checker per object,
 * then looks for duplicates while indexing the meals, and last resolves the pairs against that
 * index. Every step appends to the same MenuParseResult, so a faulty document still yields a
 * partly filled menu and callers must look at the errors before using it. MenuToJson writes the
 * format that the parser reads, and ImageNames lists the pictures a menu needs.
 */
#include "backoffice/MenuDocument.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace backoffice {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxNameBytes = 200;
constexpr std::size_t kMaxImageNameBytes = 128;

std::string Member(const char* key) {
    return std::string(".") + key;
}

// Collects the errors of one object, each prefixed with where the object is, in words and
// as the object's JSON path.
class Checker {
public:
    // Holds a reference to the shared result, so several checkers can be alive at once and their
    // faults land in one list in the order found.
    Checker(MenuParseResult& result, std::string place, std::string path)
        : result(result), place(std::move(place)), path(std::move(path)) {}

    void Fail(const std::string& message) { FailAt("", message); }
    // `member` follows the object's path: ".price", "[2]".
    void FailAt(const std::string& member, const std::string& message) {
        // Both lists get an entry for each fault, which keeps them the same length and in step.
        result.errors.push_back(place + ": " + message);
        result.problems.push_back({path + member, message});
    }

    // The game reads ids and sort keys as 32-bit signed integers.
    std::int64_t Int32(const json& object, const char* key, bool required) {
        const auto found = object.find(key);
        if (found == object.end()) {
            if (required) {
                FailAt(Member(key), std::string("\"") + key + "\" is missing");
            }
            return 0;
        }
        // The JSON library stores non-negative integers as unsigned, so those are compared as
        // unsigned first. Read as signed, 18446744073709551615 would turn into -1 and pass the
        // range check. A value such as 2.0 is a float to the library and is refused, even though
        // it is whole.
        const bool fits =
            found->is_number_integer() &&
            (found->is_number_unsigned()
                 ? found->get<std::uint64_t>() <=
                       std::uint64_t{std::numeric_limits<std::int32_t>::max()}
                 : found->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                       found->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
        if (!fits) {
            FailAt(Member(key), std::string("\"") + key + "\" must be a whole number of 32 bits");
            return 0;
        }
        return found->get<std::int64_t>();
    }

    double Number(const json& object, const char* key, bool required, bool mayBeZero) {
        const auto found = object.find(key);
        if (found == object.end()) {
            if (required) {
                FailAt(Member(key), std::string("\"") + key + "\" is missing");
            }
            return 0.0;
        }
        // Asking a text or an object for a double would throw, so anything that is not a number
        // gets -1.0 here and is refused below. With mayBeZero false, 0 is refused as well: a price
        // of 0 passes, a cooking time of 0 does not.
        const double value = found->is_number() ? found->get<double>() : -1.0;
        // The game reads prices, times and weights as floats and refuses the whole menu when
        // one does not fit.
        if (!found->is_number() || !std::isfinite(value) || value < 0.0 ||
            (!mayBeZero && value == 0.0) || value > std::numeric_limits<float>::max()) {
            FailAt(Member(key), std::string("\"") + key + "\" must be a number " +
                                    (mayBeZero ? "of 0 or more" : "above 0") + ", at most 3.4e38");
            return 0.0;
        }
        return value;
    }

    std::string Name(const json& object) {
        const auto found = object.find("name");
        // The order of these tests matters: the iterator must be valid before it is read, and
        // get_ref throws unless the value is a text. The size is in bytes, so a name of 150
        // two-byte UTF-8 letters counts as 300 and is refused.
        if (found == object.end() || !found->is_string() ||
            found->get_ref<const std::string&>().empty() ||
            found->get_ref<const std::string&>().size() > kMaxNameBytes) {
            FailAt(".name", "\"name\" must be a text of 1 to 200 bytes");
            return {};
        }
        return found->get<std::string>();
    }

    std::string Image(const json& object) {
        // A missing key, null and an empty text all mean that there is no picture, and none of
        // them is a fault.
        const auto found = object.find("image");
        if (found == object.end() || found->is_null()) {
            return {};
        }
        if (!found->is_string()) {
            FailAt(".image", "\"image\" must be a text");
            return {};
        }
        const std::string& image = found->get_ref<const std::string&>();
        if (!image.empty() && !IsSafeImageName(image)) {
            FailAt(".image", "\"image\" \"" + image +
                                 "\" is not a plain picture name (1 to 128 of A-Z a-z 0-9 . _ -, "
                                 "no leading dot)");
            return {};
        }
        return image;
    }

private:
    MenuParseResult& result;
    std::string place;
    std::string path;
};

std::string Element(std::size_t position) {
    return "[" + std::to_string(position) + "]";
}

// A fault of the document as a whole, or of no one object.
void FailWhole(MenuParseResult& result, const std::string& path, const std::string& message) {
    result.errors.push_back(message);
    result.problems.push_back({path, message});
}

// Words count from 1 and paths from 0: the first category, named Soups, is called category 1
// ("Soups") here but [0] by Element. An object without a usable name is described by its number
// alone, so this can run before the name has been checked.
std::string Place(const char* kind, std::size_t position, const json& object) {
    std::string place = std::string(kind) + " " + std::to_string(position + 1);
    const auto name = object.find("name");
    if (name != object.end() && name->is_string()) {
        place += " (\"" + name->get<std::string>() + "\")";
    }
    return place;
}

// A meal's "menuItemsPairs" waits until every meal is known, since pairs may point forward.
struct PendingPairs {
    // Neither pointer owns anything: this one leads into the menu being built and the next into
    // the parsed document. Both must stay in place until ResolvePairs has run.
    MenuMeal* meal;
    const json* pairs;
    std::string place;
    std::string path;
};

// Gives back a meal even when fields are faulty, with 0 or empty text in their place, so that one
// parse can report the faults of the whole document. Its pairIds stay empty until ResolvePairs
// fills them.
MenuMeal ReadMeal(const json& object, Checker& check) {
    MenuMeal meal;
    meal.id = check.Int32(object, "id", true);
    meal.name = check.Name(object);
    meal.image = check.Image(object);
    meal.price = check.Number(object, "price", true, true);
    meal.cookingTime = check.Number(object, "cookingTime", true, false);
    return meal;
}

MenuCategory ReadCategory(const json& object, Checker& check) {
    MenuCategory category;
    category.id = check.Int32(object, "id", true);
    category.name = check.Name(object);
    category.image = check.Image(object);
    // The sort key and the frequency are optional and become 0 when absent, unlike the id and the
    // name.
    category.index = check.Int32(object, "index", false);
    category.apperanceFrequency = check.Number(object, "apperanceFrequency", false, true);
    return category;
}

// Every meal of the menu by id and by name, with the duplicates reported.
struct MealIndex {
    // The maps point at meals inside the menu, so its vectors must not grow while the index is in
    // use. When two meals share an id or a name, emplace keeps the first one.
    std::map<std::int64_t, const MenuMeal*> byId;
    std::map<std::string, const MenuMeal*> byName;
};

// Looks up each pair of one meal in the finished index and appends the ids it finds in document
// order. A bad pair is reported and skipped, and the ones after it are still resolved.
void ResolvePairs(const PendingPairs& entry, const MealIndex& meals, MenuParseResult& result) {
    Checker check(result, entry.place, entry.path + ".menuItemsPairs");
    if (!entry.pairs->is_array()) {
        check.Fail("\"menuItemsPairs\" must be an array of meals");
        return;
    }
    for (std::size_t p = 0; p < entry.pairs->size(); ++p) {
        const json& pair = (*entry.pairs)[p];
        const std::string where = "pair " + std::to_string(p + 1);
        if (!pair.is_object()) {
            check.FailAt(Element(p), where + " must be a meal object");
            continue;
        }
        const auto id = pair.find("id");
        const auto name = pair.find("name");
        const MenuMeal* target = nullptr;
        // An id decides alone when it is present. The name is tried only if there is no id key at
        // all, so {"id": "7", "name": "Tea"} names no meal even if Tea exists, because its id is a
        // text.
        if (id != pair.end() && id->is_number_integer()) {
            const auto found = meals.byId.find(id->get<std::int64_t>());
            target = found != meals.byId.end() ? found->second : nullptr;
        } else if (id == pair.end() && name != pair.end() && name->is_string()) {
            const auto found = meals.byName.find(name->get<std::string>());
            target = found != meals.byName.end() ? found->second : nullptr;
        }
        if (target == nullptr) {
            check.FailAt(Element(p),
                         where + " names no meal of this menu (give the \"id\" of one)");
            continue;
        }
        // The id is kept even when the pair was given by name, so later code has a single way to
        // find the meal.
        entry.meal->pairIds.push_back(target->id);
    }
}

}  // namespace

bool IsSafeImageName(std::string_view name) {
    // Refusing a leading dot rules out "." and "..", and the loop below lets no slash or backslash
    // through, so a name cannot lead to another folder.
    if (name.empty() || name.size() > kMaxImageNameBytes || name.front() == '.') {
        return false;
    }
    for (const char c : name) {
        // The ranges are spelled out so that the answer does not depend on the locale, and bytes
        // of non-ASCII letters fail whether char is signed or not.
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

MenuParseResult ParseMenuDocument(std::string_view text) {
    MenuParseResult result;
    json document;
    try {
        // The parser throws on malformed text. That is the one fault, besides a top level that is
        // not an array, that ends the reading at once, since there are no objects to go on with.
        document = json::parse(text);
    } catch (const json::exception& e) {
        FailWhole(result, "$", std::string("the menu is not JSON: ") + e.what());
        return result;
    }
    if (!document.is_array()) {
        FailWhole(result, "$", "the menu must be a JSON array of categories");
        return result;
    }

    Menu& menu = result.menu;
    std::vector<PendingPairs> pending;
    // No category is added beyond this capacity, so the reference taken for each one in the loop
    // stays valid while its meals are read.
    menu.categories.reserve(document.size());
    for (std::size_t c = 0; c < document.size(); ++c) {
        const json& object = document[c];
        const std::string place = Place("category", c, object);
        const std::string path = "$" + Element(c);
        Checker check(result, place, path);
        if (!object.is_object()) {
            check.Fail("must be a JSON object");
            continue;
        }
        MenuCategory& category = menu.categories.emplace_back(ReadCategory(object, check));
        const auto items = object.find("menuItems");
        if (items == object.end() || items->is_null()) {
            continue;
        }
        if (!items->is_array()) {
            check.FailAt(".menuItems", "\"menuItems\" must be an array of meals");
            continue;
        }
        // Reserved up front: the pending pairs keep pointers to these meals.
        category.menuItems.reserve(items->size());
        for (std::size_t m = 0; m < items->size(); ++m) {
            const json& mealObject = (*items)[m];
            const std::string mealPlace = place + ", " + Place("meal", m, mealObject);
            const std::string mealPath = path + ".menuItems" + Element(m);
            Checker mealCheck(result, mealPlace, mealPath);
            if (!mealObject.is_object()) {
                mealCheck.Fail("must be a JSON object");
                continue;
            }
            MenuMeal& meal = category.menuItems.emplace_back(ReadMeal(mealObject, mealCheck));
            const auto pairs = mealObject.find("menuItemsPairs");
            if (pairs != mealObject.end() && !pairs->is_null()) {
                // Stores the address of the value inside the document, which is not changed after
                // parsing. The meal's address holds because its vector was given room for every
                // item.
                pending.push_back({&meal, &*pairs, mealPlace, mealPath});
            }
        }
    }

    std::set<std::int64_t> categoryIds;
    MealIndex meals;
    // Objects that were not JSON objects are left out above, and reported before these.
    for (std::size_t c = 0; c < menu.categories.size(); ++c) {
        const MenuCategory& category = menu.categories[c];
        const std::string path = "$" + Element(c);
        // The second part of what insert returns is false when the id was already in the set.
        if (!categoryIds.insert(category.id).second) {
            FailWhole(result, path + ".id",
                      "category \"" + category.name + "\": the id " + std::to_string(category.id) +
                          " is used by another category");
        }
        for (std::size_t m = 0; m < category.menuItems.size(); ++m) {
            const MenuMeal& meal = category.menuItems[m];
            const std::string mealPath = path + ".menuItems" + Element(m);
            // One index serves all categories, so a meal id may not be repeated even in a
            // different category. Category ids have their own set, and a category and a meal may
            // share a number.
            if (!meals.byId.emplace(meal.id, &meal).second) {
                FailWhole(result, mealPath + ".id",
                          "meal \"" + meal.name + "\": the id " + std::to_string(meal.id) +
                              " is used by another meal");
            }
            // An empty name was already reported when the meal was read. Without this test, two
            // nameless meals would also be reported as sharing a name.
            if (!meal.name.empty() && !meals.byName.emplace(meal.name, &meal).second) {
                FailWhole(result, mealPath + ".name",
                          "meal \"" + meal.name +
                              "\": the name is used by another meal; the game tells meals apart "
                              "by name");
            }
        }
    }
    // This must follow the loop above: a pair in the first category may name a meal of the last
    // one, which is indexed only by now.
    for (const PendingPairs& entry : pending) {
        ResolvePairs(entry, meals, result);
    }
    return result;
}

// Indexes all meals first, because a pair may refer to a meal that is written later. MenuDraft
// stores this text and parses it again, so a key or a form changed here has to be changed in
// ParseMenuDocument too.
nlohmann::json MenuToJson(const Menu& menu) {
    std::map<std::int64_t, const MenuMeal*> mealsById;
    for (const MenuCategory& category : menu.categories) {
        for (const MenuMeal& meal : category.menuItems) {
            mealsById.emplace(meal.id, &meal);
        }
    }
    json categories = json::array();
    for (const MenuCategory& category : menu.categories) {
        json items = json::array();
        for (const MenuMeal& meal : category.menuItems) {
            json pairs = json::array();
            for (const std::int64_t pairId : meal.pairIds) {
                const auto found = mealsById.find(pairId);
                // A pair id that matches no meal is left out without an error. Otherwise the name
                // and the price are taken from the meal as it is now, so they cannot differ from
                // its own entry.
                if (found != mealsById.end()) {
                    const MenuMeal& pair = *found->second;
                    pairs.push_back({{"id", pair.id}, {"name", pair.name}, {"price", pair.price}});
                }
            }
            // The JSON library makes an object of a braced list when each element is a pair that
            // starts with a text, and an array otherwise.
            items.push_back({{"id", meal.id},
                             {"name", meal.name},
                             {"image", meal.image},
                             {"price", meal.price},
                             {"cookingTime", meal.cookingTime},
                             {"menuItemsPairs", std::move(pairs)}});
        }
        categories.push_back({{"id", category.id},
                              {"name", category.name},
                              {"image", category.image},
                              {"index", category.index},
                              {"apperanceFrequency", category.apperanceFrequency},
                              {"menuItems", std::move(items)}});
    }
    return categories;
}

// The set remembers what was seen while the vector keeps the order: pictures a, b, a, c come out
// as a, b, c. Empty names are skipped, so callers need not look for a picture that was never
// named.
std::vector<std::string> ImageNames(const Menu& menu) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    auto add = [&](const std::string& name) {
        if (!name.empty() && seen.insert(name).second) {
            names.push_back(name);
        }
    };
    for (const MenuCategory& category : menu.categories) {
        add(category.image);
        for (const MenuMeal& meal : category.menuItems) {
            add(meal.image);
        }
    }
    return names;
}

}  // namespace backoffice
