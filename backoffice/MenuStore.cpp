/*
 * Publishes menus and reads them back over one shared Database. Replace and Republish both go
 * through WritePublished, which rewrites the live tables and raises the revision, and then
 * RecordVersion, which files the same menu as a numbered version, all in one transaction. Readers
 * that need several statements open a read transaction, so a menu or picture is never paired with
 * another menu's revision. Live tables hold the menu as rows, whereas versions hold it as one JSON
 * document plus picture hashes.
 */
#include "backoffice/MenuStore.h"

#include <unordered_map>

#include "backoffice/PictureBlobs.h"

namespace backoffice {
namespace {

// A database without a revision row reads as revision 0 instead of failing.
std::int64_t ReadRevision(Connection& db) {
    Statement query = db.Prepare("SELECT revision FROM menu_revision");
    return query.Step() ? query.Int(0) : 0;
}

// The menu the game gets: its tables and pictures, and the revision caches watch.
void WritePublished(Connection& db, const Menu& menu, const PictureFiles& pictures) {
    // Rows that refer to others go first: pairs name meals, and meals name categories. The
    // caller's transaction keeps readers from seeing the emptied tables.
    db.Exec(
        "DELETE FROM meal_pairs; DELETE FROM meals; DELETE FROM categories; DELETE FROM pictures;");
    for (std::size_t c = 0; c < menu.categories.size(); ++c) {
        const MenuCategory& category = menu.categories[c];
        // `position` is the category's place in the vector, and Load sorts by it. The menu's own
        // `index` goes to sort_index, which is only carried along and has no say in the order Load
        // returns.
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
            // `position` starts again at 0 in each category, so it orders meals only together with
            // category_id, which is how Load sorts them.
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
                // The place in `pairIds` is stored too, because the rows alone would not give the
                // pairs back in the menu's order.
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
    // Raised in the same transaction as the rows above, so whoever reads a higher revision also
    // reads the new menu. Raising it separately would let a cache file the old menu under the new
    // revision.
    db.Exec("UPDATE menu_revision SET revision = revision + 1");
}

// Files the menu as the next version and returns its number. It must run in the transaction that
// publishes, or a failure could leave a published menu without a version.
std::int64_t RecordVersion(Connection& db, const Menu& menu, const PictureFiles& pictures,
                           const Publication& publication) {
    // One above the highest number: an empty table gives 0 + 1 = 1, and versions 1 to 7 give 8.
    // The query yields a row even for an empty table, so Step needs no check.
    Statement next = db.Prepare("SELECT COALESCE(MAX(number), 0) + 1 FROM menu_versions");
    next.Step();
    const std::int64_t number = next.Int(0);
    db.Prepare(
          "INSERT INTO menu_versions(number, published_by, published_at, document) VALUES(?, ?, "
          "?, ?)")
        .Bind(1, number)
        .Bind(2, publication.by)
        .Bind(3, publication.at)
        .Bind(4, MenuToJson(menu).dump())
        .Run();
    for (const auto& [name, bytes] : pictures) {
        // KeepPictureBlob runs while the parameters are being bound, so the blob is stored before
        // Run inserts the row that names its hash.
        db.Prepare("INSERT INTO version_pictures(version, name, hash) VALUES(?, ?, ?)")
            .Bind(1, number)
            .Bind(2, name)
            .BindBlob(3, KeepPictureBlob(db, bytes))
            .Run();
    }
    return number;
}

// Rebuilds a version from its JSON document and its picture hashes. An unknown number gives
// nullopt, but a stored document that no longer parses throws, so Republish cannot publish half a
// menu. Two queries are made, so callers hold a transaction around it.
std::optional<VersionContent> ReadVersion(Connection& db, std::int64_t number) {
    Statement document = db.Prepare("SELECT document FROM menu_versions WHERE number = ?");
    document.Bind(1, number);
    if (!document.Step()) {
        return std::nullopt;
    }
    MenuParseResult parsed = ParseMenuDocument(document.Text(0));
    if (!parsed.errors.empty()) {
        throw DatabaseError("the menu of version " + std::to_string(number) +
                            " does not read: " + parsed.errors.front());
    }
    VersionContent content{std::move(parsed.menu), {}};
    // Version rows carry only hashes; the join fetches the bytes, which other versions may share.
    Statement pictures = db.Prepare(
        "SELECT v.name, b.bytes FROM version_pictures v JOIN picture_blobs b ON b.hash = v.hash "
        "WHERE v.version = ?");
    pictures.Bind(1, number);
    while (pictures.Step()) {
        content.pictures.emplace(pictures.Text(0), pictures.Blob(1));
    }
    return content;
}

std::size_t MealCount(const Menu& menu) {
    std::size_t meals = 0;
    for (const MenuCategory& category : menu.categories) {
        meals += category.menuItems.size();
    }
    return meals;
}

}  // namespace

MenuStore::MenuStore(Database& database) : database(database) {}

// The connection is taken before the transaction and so outlives it: locals are destroyed in
// reverse order, and the transaction must end while its connection is still held. An exception
// from any step, `alongside` included, leaves before Commit.
std::int64_t MenuStore::Replace(const Menu& menu, const PictureFiles& pictures,
                                const Publication& publication, const AlongsidePublish& alongside) {
    Connection db = database.Lock();
    Transaction transaction(db);
    WritePublished(db, menu, pictures);
    const std::int64_t number = RecordVersion(db, menu, pictures, publication);
    // Calling an empty std::function would throw, and the default argument is empty.
    if (alongside) {
        alongside(db);
    }
    transaction.Commit();
    // Counted only after the commit. Counting earlier would let a cache notice the change, reload
    // the old menu and take it for the new one.
    ++replacedHere;
    return number;
}

// Copies an old version forward instead of renumbering it: with versions 1 to 7, republishing 3
// creates version 8 and leaves 3 as it was. Reading and writing share one transaction.
std::optional<std::int64_t> MenuStore::Republish(std::int64_t number,
                                                 const Publication& publication,
                                                 const AlongsidePublish& alongside) {
    Connection db = database.Lock();
    Transaction transaction(db);
    const std::optional<VersionContent> content = ReadVersion(db, number);
    // Nothing has been written yet, so leaving without Commit changes nothing, and replacedHere
    // stays as it is.
    if (!content) {
        return std::nullopt;
    }
    WritePublished(db, content->menu, content->pictures);
    const std::int64_t republished =
        RecordVersion(db, content->menu, content->pictures, publication);
    if (alongside) {
        alongside(db);
    }
    transaction.Commit();
    ++replacedHere;
    return republished;
}

// The counts are not stored, so every version's document is parsed to get them and the cost grows
// with the history. Parse errors are not looked at here, unlike in ReadVersion, so such a version
// is still listed, with the counts of whatever menu the parser returned.
std::vector<MenuVersion> MenuStore::Versions() {
    Connection db = database.Lock();
    Statement query = db.Prepare(
        "SELECT number, published_by, published_at, document FROM menu_versions ORDER BY number "
        "DESC");
    std::vector<MenuVersion> versions;
    while (query.Step()) {
        const Menu menu = ParseMenuDocument(query.Text(3)).menu;
        versions.push_back(
            {query.Int(0), {query.Text(1), query.Int(2)}, menu.categories.size(), MealCount(menu)});
    }
    return versions;
}

std::optional<VersionContent> MenuStore::LoadVersion(std::int64_t number) {
    Connection db = database.Lock();
    // ReadVersion makes two queries, and the transaction lets both see the same state.
    Transaction read(db, TransactionKind::Read);
    return ReadVersion(db, number);
}

// Rebuilds the menu in three passes, categories, meals, then pairs, because each pass attaches its
// rows to what the one before it made.
StoredMenu MenuStore::Load() {
    Connection db = database.Lock();
    // One snapshot: another process may import between the statements.
    Transaction read(db, TransactionKind::Read);
    StoredMenu stored;
    stored.revision = ReadRevision(db);
    Menu& menu = stored.menu;
    // Category id to index in the vector. An index stays right when push_back moves the elements,
    // where a pointer would dangle.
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
    // Sorting by category_id only groups the meals; the order of the categories was settled by the
    // query above. Within a group, `position` restores the menu's order.
    Statement meals = db.Prepare(
        "SELECT id, category_id, name, image, price, cooking_time FROM meals ORDER BY "
        "category_id, position");
    while (meals.Step()) {
        // `at` throws for a meal whose category was not read, where `[]` would quietly file it
        // under the first category.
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
        // Only the meal that owns the pair is looked up; the pair's own id is copied as it stands.
        mealsById.at(pairs.Int(0))->pairIds.push_back(pairs.Int(1));
    }
    return stored;
}

// The revision and the bytes come from one snapshot, so a caller can keep the picture under that
// revision. An unknown name gives nullopt.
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

// A menu without categories counts as empty. EXISTS yields exactly one row, so Step's answer is
// not needed, and Int reads PostgreSQL's "t" and "f" as 1 and 0.
bool MenuStore::Empty() {
    Connection db = database.Lock();
    Statement query = db.Prepare("SELECT EXISTS(SELECT 1 FROM categories)");
    query.Step();
    return query.Int(0) == 0;
}

}  // namespace backoffice
