/*
 * Lends out a fixed set of open store connections and builds the schema that both kinds of store
 * share. The constructor opens the connections, applies the schema through the first and then
 * marks all of them idle; Lock takes one from the idle list, and the Connection's destructor puts
 * it back through Return. Statements pass their calls on to the store's backend. A Transaction
 * borrows a Connection, so it must be destroyed first, and the Database must outlive both.
 */
#include "backoffice/Database.h"

#include <algorithm>

#include "backoffice/PostgresStore.h"
#include "backoffice/SqliteStore.h"

namespace backoffice {
namespace {

// One description for both stores; each {word} is replaced by the store's own.
constexpr std::string_view kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users(
    id {serialKey},
    email TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    created_at {integer} NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS users_by_email ON users(lower(email));
CREATE TABLE IF NOT EXISTS sessions(
    token_hash {blob} PRIMARY KEY,
    user_id {integer} NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    created_at {integer} NOT NULL,
    last_seen_at {integer} NOT NULL){noRowId};
CREATE TABLE IF NOT EXISTS categories(
    id {integer} PRIMARY KEY,
    position {integer} NOT NULL,
    name TEXT NOT NULL,
    image TEXT NOT NULL,
    sort_index {integer} NOT NULL,
    apperance_frequency {real} NOT NULL);
CREATE TABLE IF NOT EXISTS meals(
    id {integer} PRIMARY KEY,
    category_id {integer} NOT NULL REFERENCES categories(id) ON DELETE CASCADE,
    position {integer} NOT NULL,
    name TEXT NOT NULL,
    image TEXT NOT NULL,
    price {real} NOT NULL,
    cooking_time {real} NOT NULL);
CREATE TABLE IF NOT EXISTS meal_pairs(
    meal_id {integer} NOT NULL REFERENCES meals(id) ON DELETE CASCADE,
    position {integer} NOT NULL,
    pair_id {integer} NOT NULL REFERENCES meals(id) ON DELETE CASCADE,
    PRIMARY KEY(meal_id, position)){noRowId};
CREATE TABLE IF NOT EXISTS pictures(
    name TEXT PRIMARY KEY,
    bytes {blob} NOT NULL){noRowId};
CREATE TABLE IF NOT EXISTS menu_revision(
    id {integer} PRIMARY KEY CHECK(id = 1),
    revision {integer} NOT NULL);
INSERT INTO menu_revision(id, revision) VALUES(1, 0) ON CONFLICT DO NOTHING;
CREATE TABLE IF NOT EXISTS picture_blobs(
    hash {blob} PRIMARY KEY,
    bytes {blob} NOT NULL){noRowId};
CREATE TABLE IF NOT EXISTS menu_versions(
    number {integer} PRIMARY KEY,
    published_by TEXT NOT NULL,
    published_at {integer} NOT NULL,
    document TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS version_pictures(
    version {integer} NOT NULL REFERENCES menu_versions(number) ON DELETE CASCADE,
    name TEXT NOT NULL,
    hash {blob} NOT NULL REFERENCES picture_blobs(hash),
    PRIMARY KEY(version, name)){noRowId};
CREATE TABLE IF NOT EXISTS menu_draft(
    id {integer} PRIMARY KEY CHECK(id = 1),
    version {integer} NOT NULL,
    document TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS draft_pictures(
    name TEXT PRIMARY KEY,
    hash {blob} NOT NULL REFERENCES picture_blobs(hash)){noRowId};
)sql";

// The tables above are made whole when missing; columns added to a table that older
// databases already have come here. The last number is the schema's version.
const SchemaUpgrade kUpgrades[] = {
    {2, ""},
    // Accounts made before roles existed may sign in for the game only.
    {3, "ALTER TABLE users ADD COLUMN role TEXT NOT NULL DEFAULT 'staff'"},
};

// With an integer word of BIGINT, `created_at {integer} NOT NULL` becomes `created_at BIGINT NOT
// NULL`. A placeholder missing from this list would stay in the SQL as it is, so a new one in
// kSchema needs an entry here.
std::string SchemaIn(const SqlDialect& dialect) {
    const std::pair<std::string_view, const std::string*> words[] = {
        {"{integer}", &dialect.integer},
        {"{real}", &dialect.real},
        {"{blob}", &dialect.blob},
        {"{serialKey}", &dialect.serialKey},
        {"{noRowId}", &dialect.noRowId}};
    std::string schema(kSchema);
    for (const auto& [word, replacement] : words) {
        // The search resumes after the inserted text, so the loop ends even if a replacement
        // contained the word it replaces.
        for (auto at = schema.find(word); at != std::string::npos;
             at = schema.find(word, at + replacement->size())) {
            schema.replace(at, word.size(), *replacement);
        }
    }
    return schema;
}

std::unique_ptr<ConnectionBackend> Open(const std::string& location) {
    return IsPostgresAddress(location) ? OpenPostgres(location) : OpenSqlite(location);
}

}  // namespace

bool IsPostgresAddress(std::string_view location) {
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

Statement& Statement::Bind(int index, std::int64_t value) {
    backend->Bind(index, value);
    return *this;
}

Statement& Statement::Bind(int index, double value) {
    backend->Bind(index, value);
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    backend->Bind(index, text);
    return *this;
}

Statement& Statement::BindBlob(int index, std::span<const std::uint8_t> bytes) {
    backend->BindBlob(index, bytes);
    return *this;
}

// Steps to the end, because the statement is done only when Step returns false; rows that do come
// are thrown away.
void Statement::Run() {
    while (Step()) {
    }
}

Connection::Connection(Connection&& other) noexcept : owner(other.owner), backend(other.backend) {
    other.backend = nullptr;
}

Connection::~Connection() {
    if (backend != nullptr) {
        owner->Return(backend);
    }
}

Database::Database(const std::string& location, std::size_t connections)
    : shared(IsPostgresAddress(location)) {
    // Asking for 0 still opens one connection, since Lock would otherwise wait forever on an empty
    // pool.
    for (std::size_t i = 0; i < std::max<std::size_t>(1, connections); ++i) {
        all.push_back(Open(location));
    }
    ConnectionBackend& first = *all.front();
    first.ApplySchema(SchemaIn(first.Dialect()), kUpgrades);
    for (const auto& backend : all) {
        idle.push_back(backend.get());
    }
}

Database::~Database() = default;

// Blocks until a connection is idle. The wait rechecks the list under the mutex, so a spurious
// wakeup, or another caller getting there first, just means waiting on. A thread that holds the
// sole connection and calls this again would wait for itself.
Connection Database::Lock() {
    std::unique_lock lock(mutex);
    returned.wait(lock, [this] { return !idle.empty(); });
    ConnectionBackend* backend = idle.back();
    idle.pop_back();
    return Connection(*this, backend);
}

void Database::Return(ConnectionBackend* backend) {
    {
        std::lock_guard lock(mutex);
        idle.push_back(backend);
    }
    // Notified once the mutex is free, so the woken thread need not block on it; one connection
    // came back, so one waiter is enough.
    returned.notify_one();
}

Transaction::Transaction(Connection& connection, TransactionKind kind) : connection(connection) {
    connection.Begin(kind);
}

Transaction::~Transaction() {
    if (!done) {
        // An exception leaving a destructor ends the program, so a failed rollback is swallowed
        // here.
        try {
            connection.Exec("ROLLBACK");
        } catch (const DatabaseError&) {
            // The failed statement may already have ended the transaction.
        }
    }
}

void Transaction::Commit() {
    // `done` is set after COMMIT returns: if it throws, the destructor still tries to roll back.
    connection.Exec("COMMIT");
    done = true;
}

}  // namespace backoffice
