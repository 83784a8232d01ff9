#include "backoffice/MenuStore.h"

#include <unordered_map>

namespace backoffice {
namespace {

std::int64_t ReadRevision(Connection& db) {
    Statement query = db.Prepare("SELECT revision FROM menu_revision");
    return query.Step() ? query.Int(0) : 0;
}

}  // namespace

MenuStore::MenuStore(Database& database) : database(database) {}

void MenuStore::Replace(const Menu& menu,
                        const std::map<std::string, std::vector<std::uint8_t>>& pictures) {
    Connection db = database.Lock();
    Transaction transaction(db);
    db.Exec(
        "DELETE FROM meal_pairs; DELETE FROM meals; DELETE FROM categories; DELETE FROM pictures;");
    for (std::size_t c = 0; c < menu.categories.size(); ++c) {
        const MenuCategory& category = menu.categories[c];
        db.Prepare(
              "INSERT INTO categories(id, position, name, image, sort_index, "
              "apperance_frequency) VALUES(?, ?, ?, ?, ?, ?)")
            .Bind(1, category.id)
            .Bind(2, static_cast<std::int64_t>(c))
            .Bind(3, category.name)
            .Bind(4, category.image)
            .Bind(5, category.index)
            .Bind(6, category.apperanceFrequency)
            .Run();
        for (std::size_t m = 0; m < category.menuItems.size(); ++m) {
            const MenuMeal& meal = category.menuItems[m];
            db.Prepare(
                  "INSERT INTO meals(id, category_id, position, name, image, price, "
                  "cooking_time) VALUES(?, ?, ?, ?, ?, ?, ?)")
                .Bind(1, meal.id)
                .Bind(2, category.id)
                .Bind(3, static_cast<std::int64_t>(m))
                .Bind(4, meal.name)
                .Bind(5, meal.image)
                .Bind(6, meal.price)
                .Bind(7, meal.cookingTime)
                .Run();
        }
    }
    // Pairs last: they point at meals of any category.
    for (const MenuCategory& category : menu.categories) {
        for (const MenuMeal& meal : category.menuItems) {
            for (std::size_t p = 0; p < meal.pairIds.size(); ++p) {
                db.Prepare("INSERT INTO meal_pairs(meal_id, position, pair_id) VALUES(?, ?, ?)")
                    .Bind(1, meal.id)
                    .Bind(2, static_cast<std::int64_t>(p))
                    .Bind(3, meal.pairIds[p])
                    .Run();
            }
        }
    }
    for (const auto& [name, bytes] : pictures) {
        db.Prepare("INSERT INTO pictures(name, bytes) VALUES(?, ?)")
            .Bind(1, name)
            .BindBlob(2, bytes)
            .Run();
    }
    db.Exec("UPDATE menu_revision SET revision = revision + 1");
    transaction.Commit();
    ++replacedHere;
}

StoredMenu MenuStore::Load() {
    Connection db = database.Lock();
    // One snapshot: another process may import between the statements.
    Transaction read(db, TransactionKind::Read);
    StoredMenu stored;
    stored.revision = ReadRevision(db);
    Menu& menu = stored.menu;
    std::unordered_map<std::int64_t, std::size_t> categoryPositions;
    Statement categories = db.Prepare(
        "SELECT id, name, image, sort_index, apperance_frequency FROM categories ORDER BY "
        "position");
    while (categories.Step()) {
        categoryPositions[categories.Int(0)] = menu.categories.size();
        menu.categories.push_back({categories.Int(0),
                                   categories.Text(1),
                                   categories.Text(2),
                                   categories.Int(3),
                                   categories.Real(4),
                                   {}});
    }
    std::unordered_map<std::int64_t, MenuMeal*> mealsById;
    Statement meals = db.Prepare(
        "SELECT id, category_id, name, image, price, cooking_time FROM meals ORDER BY "
        "category_id, position");
    while (meals.Step()) {
        MenuCategory& category = menu.categories[categoryPositions.at(meals.Int(1))];
        category.menuItems.push_back(
            {meals.Int(0), meals.Text(2), meals.Text(3), meals.Real(4), meals.Real(5), {}});
    }
    // Pointers only once every vector has stopped growing.
    for (MenuCategory& category : menu.categories) {
        for (MenuMeal& meal : category.menuItems) {
            mealsById[meal.id] = &meal;
        }
    }
    Statement pairs =
        db.Prepare("SELECT meal_id, pair_id FROM meal_pairs ORDER BY meal_id, position");
    while (pairs.Step()) {
        mealsById.at(pairs.Int(0))->pairIds.push_back(pairs.Int(1));
    }
    return stored;
}

std::optional<StoredPicture> MenuStore::FindPicture(std::string_view name) {
    Connection db = database.Lock();
    Transaction read(db, TransactionKind::Read);
    const std::int64_t revision = ReadRevision(db);
    Statement query = db.Prepare("SELECT bytes FROM pictures WHERE name = ?");
    query.Bind(1, name);
    if (!query.Step()) {
        return std::nullopt;
    }
    return StoredPicture{revision, query.Blob(0)};
}

std::int64_t MenuStore::Revision() {
    Connection db = database.Lock();
    return ReadRevision(db);
}

bool MenuStore::Empty() {
    Connection db = database.Lock();
    Statement query = db.Prepare("SELECT EXISTS(SELECT 1 FROM categories)");
    query.Step();
    return query.Int(0) == 0;
}

}  // namespace backoffice
