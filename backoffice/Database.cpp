#include "backoffice/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>

namespace backoffice {
namespace {

constexpr int kSchemaVersion = 2;

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users(
    id INTEGER PRIMARY KEY,
    email TEXT NOT NULL UNIQUE COLLATE NOCASE,
    password_hash TEXT NOT NULL,
    created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions(
    token_hash BLOB PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    created_at INTEGER NOT NULL,
    last_seen_at INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS categories(
    id INTEGER PRIMARY KEY,
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    image TEXT NOT NULL,
    sort_index INTEGER NOT NULL,
    apperance_frequency REAL NOT NULL);
CREATE TABLE IF NOT EXISTS meals(
    id INTEGER PRIMARY KEY,
    category_id INTEGER NOT NULL REFERENCES categories(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    image TEXT NOT NULL,
    price REAL NOT NULL,
    cooking_time REAL NOT NULL);
CREATE TABLE IF NOT EXISTS meal_pairs(
    meal_id INTEGER NOT NULL REFERENCES meals(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    pair_id INTEGER NOT NULL REFERENCES meals(id) ON DELETE CASCADE,
    PRIMARY KEY(meal_id, position)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS pictures(
    name TEXT PRIMARY KEY,
    bytes BLOB NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS menu_revision(
    id INTEGER PRIMARY KEY CHECK(id = 1),
    revision INTEGER NOT NULL);
INSERT OR IGNORE INTO menu_revision(id, revision) VALUES(1, 0);
)sql";

std::string Describe(sqlite3* db) {
    return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
}

// SQLite would create the file with the umask's permissions; password and session hashes
// have no business being readable by other users.
void CreateOwnerOnly(const std::string& path) {
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    }
}

void Run(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string reason = message != nullptr ? message : Describe(db);
        sqlite3_free(message);
        throw DatabaseError("a database command failed: " + reason);
    }
}

// Each connection is lent to one thread at a time, so SQLite's own locking is not needed.
sqlite3* Open(const std::string& path) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        const std::string reason = Describe(db);
        sqlite3_close(db);
        throw DatabaseError("cannot open the database " + path + ": " + reason +
                            "; check that its folder exists and is writable");
    }
    sqlite3_busy_timeout(db, 5000);
    try {
        Run(db,
            "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    } catch (const DatabaseError& e) {
        sqlite3_close(db);
        throw DatabaseError(std::string(e.what()) + " (database " + path + ")");
    }
    return db;
}

void CreateSchema(sqlite3* db, const std::string& path) {
    try {
        Statement version(db, "PRAGMA user_version");
        version.Step();
        const std::int64_t found = version.Int(0);
        if (found > kSchemaVersion) {
            throw DatabaseError("the database " + path + " was made by a newer menu-backoffice");
        }
        Run(db, std::string(kSchema) + "PRAGMA user_version = " + std::to_string(kSchemaVersion));
    } catch (const DatabaseError& e) {
        throw DatabaseError(std::string(e.what()) + " (database " + path + ")");
    }
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db(db) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
        throw DatabaseError("cannot prepare a statement: " + Describe(db));
    }
}

Statement::~Statement() {
    sqlite3_finalize(statement);
}

Statement& Statement::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(statement, index, value) != SQLITE_OK) {
        throw DatabaseError("cannot bind a value: " + Describe(db));
    }
    return *this;
}

Statement& Statement::Bind(int index, double value) {
    if (sqlite3_bind_double(statement, index, value) != SQLITE_OK) {
        throw DatabaseError("cannot bind a value: " + Describe(db));
    }
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    if (sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK) {
        throw DatabaseError("cannot bind a text: " + Describe(db));
    }
    return *this;
}

Statement& Statement::BindBlob(int index, std::span<const std::uint8_t> bytes) {
    // A null pointer would bind NULL rather than an empty blob.
    static const std::uint8_t empty = 0;
    const void* data = bytes.empty() ? &empty : bytes.data();
    if (sqlite3_bind_blob64(statement, index, data, bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK) {
        throw DatabaseError("cannot bind a blob: " + Describe(db));
    }
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    throw DatabaseError("a statement failed: " + Describe(db));
}

void Statement::Run() {
    while (Step()) {
    }
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(statement, column);
}

double Statement::Real(int column) const {
    return sqlite3_column_double(statement, column);
}

std::string Statement::Text(int column) const {
    const auto* text = sqlite3_column_text(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
}

std::vector<std::uint8_t> Statement::Blob(int column) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return data != nullptr ? std::vector<std::uint8_t>(data, data + size)
                           : std::vector<std::uint8_t>();
}

Connection::Connection(Connection&& other) noexcept : owner(other.owner), db(other.db) {
    other.db = nullptr;
}

Connection::~Connection() {
    if (db != nullptr) {
        owner->Return(db);
    }
}

Statement Connection::Prepare(std::string_view sql) {
    return Statement(db, sql);
}

void Connection::Exec(const std::string& sql) {
    Run(db, sql);
}

std::int64_t Connection::LastInsertId() const {
    return sqlite3_last_insert_rowid(db);
}

int Connection::Changes() const {
    return sqlite3_changes(db);
}

Database::Database(const std::string& path, std::size_t connections) {
    CreateOwnerOnly(path);
    try {
        for (std::size_t i = 0; i < std::max<std::size_t>(1, connections); ++i) {
            all.push_back(Open(path));
            if (i == 0) {
                CreateSchema(all.front(), path);
            }
        }
    } catch (const DatabaseError&) {
        for (sqlite3* db : all) {
            sqlite3_close(db);
        }
        throw;
    }
    idle = all;
}

Database::~Database() {
    for (sqlite3* db : all) {
        sqlite3_close(db);
    }
}

Connection Database::Lock() {
    std::unique_lock lock(mutex);
    returned.wait(lock, [this] { return !idle.empty(); });
    sqlite3* db = idle.back();
    idle.pop_back();
    return Connection(*this, db);
}

void Database::Return(sqlite3* db) {
    {
        std::lock_guard lock(mutex);
        idle.push_back(db);
    }
    returned.notify_one();
}

Transaction::Transaction(Connection& connection, TransactionKind kind) : connection(connection) {
    connection.Exec(kind == TransactionKind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
    if (!done) {
        try {
            connection.Exec("ROLLBACK");
        } catch (const DatabaseError&) {
            // The failed statement may already have ended the transaction.
        }
    }
}

void Transaction::Commit() {
    connection.Exec("COMMIT");
    done = true;
}

}  // namespace backoffice
