/*
 * Keeps one editable draft menu in the database, with a version that detects edits made in
 * between, and hands it to the store for publishing. Load falls back to the store's menu when no
 * draft row exists. Publish loads the draft, collects its pictures and replaces the store's menu
 * in separate steps, so it compares the version again inside the last one. Both ways of publishing
 * end in RestartDraft, which rewrites the draft and drops its uploads in the store's own
 * transaction.
 */
#include "backoffice/MenuDraft.h"

#include "backoffice/PictureBlobs.h"

namespace backoffice {
namespace {

std::int64_t DraftVersion(Connection& db) {
    Statement query = db.Prepare("SELECT version FROM menu_draft");
    // No row means version 0, the same number Load gives for a draft that was never saved, so an
    // edit based on 0 passes the check in Save.
    return query.Step() ? query.Int(0) : 0;
}

// Reads the version and writes the next one, so it must run inside a transaction that covers both.
// The fixed id of 1 makes the second and later writes update the same row.
std::int64_t WriteDraft(Connection& db, const Menu& menu) {
    const std::int64_t version = DraftVersion(db) + 1;
    db.Prepare(
          "INSERT INTO menu_draft(id, version, document) VALUES(1, ?, ?) ON CONFLICT(id) DO "
          "UPDATE SET version = excluded.version, document = excluded.document")
        .Bind(1, version)
        .Bind(2, MenuToJson(menu).dump())
        .Run();
    return version;
}

// An uploaded picture wins over a published one of the same name, so the draft shows the
// replacement before it is published.
std::optional<std::vector<std::uint8_t>> FindIn(Connection& db, std::string_view name) {
    Statement uploaded = db.Prepare("SELECT hash FROM draft_pictures WHERE name = ?");
    uploaded.Bind(1, name);
    if (uploaded.Step()) {
        return FindPictureBlob(db, uploaded.Blob(0));
    }
    Statement published = db.Prepare("SELECT bytes FROM pictures WHERE name = ?");
    published.Bind(1, name);
    if (published.Step()) {
        return published.Blob(0);
    }
    return std::nullopt;
}

// The row is rewritten rather than deleted, which keeps the version growing: an editor still
// holding version 5 is refused after a publish has made it 6.
void RestartDraft(Connection& db, const Menu& menu) {
    WriteDraft(db, menu);
    db.Exec("DELETE FROM draft_pictures");
}

// Thrown inside the publishing transaction, so it rolls back.
struct DraftChangedMeanwhile {};

}  // namespace

MenuDraft::MenuDraft(Database& database, MenuStore& store) : database(database), store(store) {}

Draft MenuDraft::Load() {
    {
        Connection db = database.Lock();
        Transaction read(db, TransactionKind::Read);
        Statement query = db.Prepare("SELECT version, document FROM menu_draft");
        if (query.Step()) {
            MenuParseResult parsed = ParseMenuDocument(query.Text(1));
            if (!parsed.errors.empty()) {
                throw DatabaseError("the stored draft does not read: " + parsed.errors.front());
            }
            return {query.Int(0), std::move(parsed.menu)};
        }
    }
    // Reached only once the block above has released the connection and its transaction.
    return {0, store.Load().menu};
}

std::optional<std::int64_t> MenuDraft::Save(const Menu& menu, std::optional<std::int64_t> basedOn) {
    Connection db = database.Lock();
    Transaction transaction(db);
    // Checked in the same transaction as the write, so no other save fits in between. Without
    // basedOn the draft is overwritten whatever its version.
    if (basedOn && *basedOn != DraftVersion(db)) {
        return std::nullopt;
    }
    const std::int64_t version = WriteDraft(db, menu);
    transaction.Commit();
    return version;
}

void MenuDraft::AddPicture(const std::string& name, std::span<const std::uint8_t> bytes) {
    Connection db = database.Lock();
    Transaction transaction(db);
    db.Prepare(
          "INSERT INTO draft_pictures(name, hash) VALUES(?, ?) ON CONFLICT(name) DO UPDATE SET "
          "hash = excluded.hash")
        .Bind(1, name)
        .BindBlob(2, KeepPictureBlob(db, bytes))
        .Run();
    transaction.Commit();
}

std::optional<std::vector<std::uint8_t>> MenuDraft::FindPicture(std::string_view name) {
    Connection db = database.Lock();
    Transaction read(db, TransactionKind::Read);
    return FindIn(db, name);
}

DraftPublishResult MenuDraft::Publish(const Publication& publication) {
    const Draft draft = Load();
    DraftPublishResult result;
    PictureFiles pictures;
    {
        Connection db = database.Lock();
        Transaction read(db, TransactionKind::Read);
        for (const std::string& name : ImageNames(draft.menu)) {
            if (std::optional<std::vector<std::uint8_t>> bytes = FindIn(db, name)) {
                pictures.emplace(name, std::move(*bytes));
            } else {
                result.missingPictures.push_back(name);
            }
        }
    }
    if (!result.missingPictures.empty()) {
        return result;
    }
    try {
        result.version = store.Replace(draft.menu, pictures, publication, [&](Connection& db) {
            // If version 5 was loaded and someone has since saved 6, the exception leaves Replace
            // and becomes draftChanged below.
            if (DraftVersion(db) != draft.version) {
                throw DraftChangedMeanwhile{};
            }
            RestartDraft(db, draft.menu);
        });
    } catch (const DraftChangedMeanwhile&) {
        result.draftChanged = true;
    }
    return result;
}

std::optional<std::int64_t> MenuDraft::Republish(std::int64_t number,
                                                 const Publication& publication) {
    // Loaded before publishing because the callback needs the menu for the new draft. An unknown
    // number ends here with nothing written.
    const std::optional<VersionContent> content = store.LoadVersion(number);
    if (!content) {
        return std::nullopt;
    }
    return store.Republish(number, publication,
                           [&](Connection& db) { RestartDraft(db, content->menu); });
}

}  // namespace backoffice
