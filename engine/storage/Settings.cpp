#include "engine/storage/Settings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/util/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The stored type of each value, so a Get of another type can answer its default.
enum class Kind : int { Text = 1, Float = 2, Int = 3 };

// WITHOUT ROWID: the key is the only index. `value` has no declared type, so SQLite keeps
// text, real and integer values exactly as bound.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings "
    "(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// Long enough to outlast another process's single write, short enough not to stall play.
constexpr int kBusyTimeoutMs = 500;

// Companion files that belong to the database file and must move with it: a fresh store
// beside a stale write-ahead log would replay the old pages into itself.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

using Row = std::vector<std::string>;

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool PathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
    return stamp;
}

// `<file>.corrupt-<UTC time>`, with a counter when an earlier one took that name.
std::string AsideName(const std::string& path) {
    const std::string base = path + ".corrupt-" + UtcStamp();
    for (int n = 1;; ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = PathExists(candidate);
        for (const char* suffix : kCompanions) {
            taken = taken || PathExists(candidate + suffix);
        }
        if (!taken) {
            return candidate;
        }
    }
}

// Companions first: if the game dies half-way, the main file is still found unreadable and
// moved on the next start, while a main file moved alone would leave its log behind.
std::string MoveAside(const std::string& path, const std::string& aside) {
    std::error_code ec;
    for (const char* suffix : kCompanions) {
        if (PathExists(path + suffix)) {
            fs::rename(path + suffix, aside + suffix, ec);
            if (ec) {
                return "cannot rename " + path + suffix + ": " + ec.message();
            }
        }
    }
    fs::rename(path, aside, ec);
    if (ec) {
        return "cannot rename it: " + ec.message();
    }
    return {};
}

// Resets a statement when the call using it ends, so no read stays open between calls.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* stmt) : stmt(stmt) {}
    ~ResetOnExit() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* stmt;
};

}  // namespace

struct Settings::Impl {
    std::string filePath;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    // Nesting depth of Batch calls, and whether a write of the open batch failed.
    int batchDepth = 0;
    bool batchFailed = false;

    explicit Impl(std::string path) : filePath(std::move(path)) {}
    ~Impl() { Close(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void Close() {
        for (sqlite3_stmt** stmt : {&select, &upsert, &remove, &removeAll}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        sqlite3_close_v2(db);
        db = nullptr;
    }

    std::string LastError() const { return db ? sqlite3_errmsg(db) : "no store is open"; }

    // Runs `sql` to the end, collecting each row as text (NULL as "NULL") when `rows` is set.
    int Query(const char* sql, std::vector<Row>* rows) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            rc = SQLITE_OK;
            if (rows) {
                Row& row = rows->emplace_back();
                for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                    const auto* text = sqlite3_column_text(stmt, i);
                    row.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
                }
            }
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // Why the open store is not a settings store, or "" when it is one (or is still empty).
    std::string CheckContents(bool& empty) {
        std::vector<Row> rows;
        if (int rc = Query("PRAGMA quick_check", &rows); rc != SQLITE_OK) {
            return LastError();
        }
        if (rows.empty() || rows[0].empty() || rows[0][0] != "ok") {
            std::string finding = rows.empty() || rows[0].empty() ? "no answer" : rows[0][0];
            std::replace(finding.begin(), finding.end(), '\n', ' ');  // keep one log line
            return "integrity check failed: " + finding;
        }
        rows.clear();
        if (int rc = Query("SELECT type, name FROM sqlite_schema", &rows); rc != SQLITE_OK) {
            return LastError();
        }
        empty = rows.empty();
        if (empty) {
            return {};
        }
        if (rows.size() != 1 || rows[0] != Row{"table", "settings"}) {
            return "its tables are not those of a settings store";
        }
        rows.clear();
        if (int rc = Query("PRAGMA table_info(settings)", &rows); rc != SQLITE_OK) {
            return LastError();
        }
        // cid, name, type, notnull, dflt_value, pk
        const std::vector<Row> expected = {{"0", "key", "TEXT", "1", "NULL", "1"},
                                           {"1", "kind", "INTEGER", "1", "NULL", "0"},
                                           {"2", "value", "", "0", "NULL", "0"}};
        if (rows != expected) {
            return "its settings table has other columns";
        }
        return {};
    }

    // Opens `path` as the store. Returns "" on success, otherwise why it cannot be used,
    // with `busy` set when another process holds it (then it must not be moved aside).
    std::string Open(const std::string& path, bool& busy) {
        busy = false;
        int rc =
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        std::string problem;
        bool empty = false;
        if (rc != SQLITE_OK) {
            problem = LastError();
        } else {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            // Until the file is known good, closing must not write into it: it may be moved
            // aside and should keep its old bytes.
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            problem = CheckContents(empty);
            rc = sqlite3_errcode(db);
        }
        if (problem.empty() && sqlite3_db_readonly(db, "main") == 1) {
            problem = "it is read-only";
        }
        // WAL with synchronous=FULL: each commit is in the log and synced before the call
        // returns, and a process killed at any moment leaves a log that the next open
        // replays or ignores, never a half-written database. Where WAL is unavailable the
        // rollback journal stays, which FULL makes just as durable.
        if (problem.empty() && (Query("PRAGMA journal_mode=WAL", nullptr) != SQLITE_OK ||
                                Query("PRAGMA synchronous=FULL", nullptr) != SQLITE_OK ||
                                (empty && Query(kCreateTable, nullptr) != SQLITE_OK))) {
            problem = LastError();
            rc = sqlite3_errcode(db);
        }
        if (problem.empty()) {
            problem = PrepareStatements();
            rc = sqlite3_errcode(db);
        }
        if (!problem.empty()) {
            busy = IsBusy(rc);
            Close();
            return problem;
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return {};
    }

    std::string PrepareStatements() {
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&select, "SELECT kind, value FROM settings WHERE key = ?1"},
            {&upsert,
             "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
             "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
            {&remove, "DELETE FROM settings WHERE key = ?1"},
            {&removeAll, "DELETE FROM settings"},
        };
        for (const auto& [stmt, sql] : statements) {
            if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) !=
                SQLITE_OK) {
                return LastError();
            }
        }
        return {};
    }

    void OpenInMemory(const std::string& why) {
        Close();
        Log::Error("Settings store '" + filePath + "' " + why +
                   "; settings are kept in memory for this session and will not be saved");
        bool busy = false;
        if (std::string problem = Open(":memory:", busy); !problem.empty()) {
            Log::Error("Settings: cannot create an in-memory store either (" + problem +
                       "); every setting answers its default");
        }
    }

    void OpenOrReplace() {
        if (filePath.empty()) {
            OpenInMemory("has no file name");
            return;
        }
        const fs::path file(filePath);
        std::error_code ec;
        if (file.has_parent_path()) {
            fs::create_directories(file.parent_path(), ec);
            if (ec) {
                OpenInMemory("cannot be created (its folder cannot be made: " + ec.message() + ")");
                return;
            }
        }
        // An absolute path keeps SQLite from taking a name such as "file:x" for a URI or
        // ":memory:" for an in-memory database.
        std::string openPath = fs::absolute(file, ec).string();
        if (ec) {
            openPath = filePath;
        }
        bool busy = false;
        const std::string problem = Open(openPath, busy);
        if (problem.empty()) {
            return;
        }
        if (busy || !fs::is_regular_file(file, ec)) {
            OpenInMemory("cannot be opened (" + problem + ")");
            return;
        }
        const std::string aside = AsideName(filePath);
        if (std::string moveProblem = MoveAside(filePath, aside); !moveProblem.empty()) {
            OpenInMemory("is unreadable (" + problem + ") and could not be moved aside (" +
                         moveProblem + ")");
            return;
        }
        if (std::string freshProblem = Open(openPath, busy); !freshProblem.empty()) {
            OpenInMemory("was unreadable (" + problem + ") and was moved to '" + aside +
                         "', but no new store can be created there (" + freshProblem + ")");
            return;
        }
        Log::Error("Settings store '" + filePath + "' was unreadable (" + problem +
                   "); moved it to '" + aside + "' and replaced it with a new empty store");
    }

    // Steps the write in `stmt` whose parameters are bound; logs the key, never the value.
    void RunWrite(sqlite3_stmt* stmt, int bindRc, const std::string& what) {
        const int rc = bindRc == SQLITE_OK ? sqlite3_step(stmt) : bindRc;
        if (rc != SQLITE_DONE) {
            Log::Error("Settings: could not " + what + " in '" + filePath + "': " + LastError());
            if (batchDepth > 0) {
                batchFailed = true;
            }
        }
    }

    // A write after a failed one of the same batch would land outside the undone transaction.
    bool CanWrite(sqlite3_stmt* stmt, const std::string& what) {
        if (!stmt) {
            Log::Error("Settings: could not " + what + ": no store is open");
            return false;
        }
        if (batchFailed) {
            Log::Error("Settings: did not " + what + ": an earlier write of its batch failed");
            return false;
        }
        return true;
    }

    bool Exec(const char* sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // SQLite may already have undone the transaction itself after some failures.
    void RollBack() {
        if (sqlite3_get_autocommit(db) == 0 && !Exec("ROLLBACK")) {
            Log::Error("Settings: could not undo a batch in '" + filePath + "': " + LastError());
        }
    }

    bool BeginBatch() {
        if (!db) {
            return false;  // each write logs that no store is open
        }
        if (!Exec("BEGIN IMMEDIATE")) {
            Log::Error("Settings: could not start a batch in '" + filePath + "': " + LastError() +
                       "; its writes are not saved");
            batchFailed = true;
        }
        return true;
    }

    void EndBatch() {
        if (batchFailed) {
            RollBack();
            Log::Error("Settings: a batch of writes in '" + filePath +
                       "' was not saved; the values before it are kept");
        } else if (!Exec("COMMIT")) {
            Log::Error("Settings: could not save a batch of writes in '" + filePath +
                       "': " + LastError() + "; the values before it are kept");
            RollBack();
        }
        batchFailed = false;
    }

    void Write(const std::string& key, Kind kind, auto bindValue) {
        const std::string what = "save '" + key + "'";
        if (!CanWrite(upsert, what)) {
            return;
        }
        ResetOnExit reset(upsert);
        int rc = sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (rc == SQLITE_OK) {
            rc = sqlite3_bind_int(upsert, 2, static_cast<int>(kind));
        }
        if (rc == SQLITE_OK) {
            rc = bindValue(upsert);
        }
        RunWrite(upsert, rc, what);
    }

    // Looks `key` up: answers onRow(kind, statement on the row) when it is stored, otherwise
    // `missing`.
    template <typename T>
    T Lookup(const std::string& key, T missing, auto onRow) {
        if (!select) {
            return missing;
        }
        ResetOnExit reset(select);
        int rc = sqlite3_bind_text64(select, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(select);
        }
        if (rc == SQLITE_ROW) {
            return onRow(static_cast<Kind>(sqlite3_column_int(select, 0)), select);
        }
        if (rc != SQLITE_DONE) {
            Log::Error("Settings: could not read '" + key + "' from '" + filePath +
                       "': " + LastError());
        }
        return missing;
    }
};

Settings::Settings(std::string filePath) : impl(std::make_unique<Impl>(std::move(filePath))) {
    impl->OpenOrReplace();
}

Settings::~Settings() = default;

const std::string& Settings::FilePath() const {
    return impl->filePath;
}

void Settings::SetString(const std::string& key, const std::string& value) {
    impl->Write(key, Kind::Text, [&](sqlite3_stmt* stmt) {
        return sqlite3_bind_text64(stmt, 3, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
    });
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) const {
    return impl->Lookup(key, defaultValue, [&](Kind kind, sqlite3_stmt* stmt) {
        if (kind != Kind::Text || sqlite3_column_type(stmt, 1) != SQLITE_TEXT) {
            return defaultValue;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1));
        return text ? std::string(text, size) : std::string();
    });
}

void Settings::SetFloat(const std::string& key, float value) {
    // Every float is exactly a double, so REAL keeps it bit for bit.
    impl->Write(key, Kind::Float, [&](sqlite3_stmt* stmt) {
        return sqlite3_bind_double(stmt, 3, static_cast<double>(value));
    });
}

float Settings::GetFloat(const std::string& key, float defaultValue) const {
    return impl->Lookup(key, defaultValue, [&](Kind kind, sqlite3_stmt* stmt) {
        if (kind != Kind::Float) {
            return defaultValue;
        }
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_FLOAT:
                return static_cast<float>(sqlite3_column_double(stmt, 1));
            case SQLITE_NULL:
                // SQLite stores a bound NaN as NULL.
                return std::numeric_limits<float>::quiet_NaN();
            default:
                return defaultValue;
        }
    });
}

void Settings::SetInt(const std::string& key, std::int32_t value) {
    impl->Write(key, Kind::Int,
                [&](sqlite3_stmt* stmt) { return sqlite3_bind_int(stmt, 3, value); });
}

std::int32_t Settings::GetInt(const std::string& key, std::int32_t defaultValue) const {
    return impl->Lookup(key, defaultValue, [&](Kind kind, sqlite3_stmt* stmt) {
        if (kind != Kind::Int || sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) {
            return defaultValue;
        }
        const sqlite3_int64 value = sqlite3_column_int64(stmt, 1);
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            return defaultValue;
        }
        return static_cast<std::int32_t>(value);
    });
}

bool Settings::HasKey(const std::string& key) const {
    return impl->Lookup(key, false, [](Kind, sqlite3_stmt*) { return true; });
}

void Settings::DeleteKey(const std::string& key) {
    const std::string what = "delete '" + key + "'";
    if (!impl->CanWrite(impl->remove, what)) {
        return;
    }
    ResetOnExit reset(impl->remove);
    const int rc =
        sqlite3_bind_text64(impl->remove, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    impl->RunWrite(impl->remove, rc, what);
}

void Settings::DeleteAll() {
    const std::string what = "delete all settings";
    if (!impl->CanWrite(impl->removeAll, what)) {
        return;
    }
    ResetOnExit reset(impl->removeAll);
    impl->RunWrite(impl->removeAll, SQLITE_OK, what);
}

void Settings::Batch(const std::function<void()>& writes) {
    // A nested batch joins the open one; without a store each write logs on its own.
    if (impl->batchDepth > 0 || !impl->BeginBatch()) {
        writes();
        return;
    }
    ++impl->batchDepth;
    try {
        writes();
    } catch (...) {
        --impl->batchDepth;
        impl->batchFailed = true;
        impl->EndBatch();
        throw;
    }
    --impl->batchDepth;
    impl->EndBatch();
}

}  // namespace engine
