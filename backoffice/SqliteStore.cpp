#include "backoffice/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace backoffice {
namespace {

// The handle is null when sqlite3_open_v2 could not allocate it, and then there is no connection
// to ask. Otherwise the text belongs to the latest failed call, so fetch it before making another
// call on the handle.
std::string Describe(sqlite3* db) {
    return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
}

// SQLite would create the file with the umask's permissions; password and session hashes
// have no business being readable by other users.
void CreateOwnerOnly(const std::string& path) {
    // O_EXCL makes this fail when the file exists, so an existing database keeps its content and
    // its permissions. A failure is not reported here: the open that follows gives the error.
    // SQLite accepts the empty file as a new database.
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    }
}

// Runs one or more statements separated by semicolons and stops at the first that fails. Those
// before it keep their effect unless a transaction surrounds them.
void Run(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied into a string first, because the message is SQLite's memory and is freed before
        // the throw.
        std::string reason = message != nullptr ? message : Describe(db);
        sqlite3_free(message);
        throw DatabaseError("a database command failed: " + reason);
    }
}

class SqliteStatement final : public StatementBackend {
public:
    // The length is passed because a string_view need not end in a zero byte. With no tail pointer
    // asked for, text after the first statement is ignored.
    SqliteStatement(sqlite3* db, std::string_view sql) : db(db) {
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
            SQLITE_OK) {
            throw DatabaseError("cannot prepare a statement: " + Describe(db));
        }
    }
    ~SqliteStatement() override { sqlite3_finalize(statement); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameter indexes start at 1, while the column indexes of the readers below start at 0.
    void Bind(int index, std::int64_t value) override {
        Check(sqlite3_bind_int64(statement, index, value), "a value");
    }
    void Bind(int index, double value) override {
        Check(sqlite3_bind_double(statement, index, value), "a value");
    }
    void Bind(int index, std::string_view text) override {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's text may
        // go away before Step.
        Check(sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8),
              "a text");
    }
    void BindBlob(int index, std::span<const std::uint8_t> bytes) override {
        // A null pointer would bind NULL rather than an empty blob.
        static const std::uint8_t empty = 0;
        const void* data = bytes.empty() ? &empty : bytes.data();
        Check(sqlite3_bind_blob64(statement, index, data, bytes.size(), SQLITE_TRANSIENT),
              "a blob");
    }

    // True means a row is ready for the column readers, false that the statement has finished. A
    // lock still held after the busy timeout ends up in the throw.
    bool Step() override {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc == SQLITE_DONE) {
            return false;
        }
        throw DatabaseError("a statement failed: " + Describe(db));
    }

    std::int64_t Int(int column) const override { return sqlite3_column_int64(statement, column); }
    double Real(int column) const override { return sqlite3_column_double(statement, column); }
    std::string Text(int column) const override {
        // The text is fetched before its size: this call may convert the value to UTF-8, and
        // sqlite3_column_bytes then counts the converted form. A NULL column gives a null pointer
        // and reads as an empty string.
        const auto* text = sqlite3_column_text(statement, column);
        const int size = sqlite3_column_bytes(statement, column);
        return text != nullptr ? std::string(reinterpret_cast<const char*>(text), size)
                               : std::string();
    }
    std::vector<std::uint8_t> Blob(int column) const override {
        // SQLite returns a null pointer for a zero-length blob as well as for NULL, so both read
        // as an empty vector.
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        return data != nullptr ? std::vector<std::uint8_t>(data, data + size)
                               : std::vector<std::uint8_t>();
    }

private:
    void Check(int rc, const char* what) const {
        if (rc != SQLITE_OK) {
            throw DatabaseError(std::string("cannot bind ") + what + ": " + Describe(db));
        }
    }

    // Borrowed from the connection, which closes it.
    sqlite3* db;
    sqlite3_stmt* statement = nullptr;
};

class SqliteConnection final : public ConnectionBackend {
public:
    // Each connection is lent to one thread at a time, so SQLite's own locking is not needed.
    explicit SqliteConnection(const std::string& path) : path(path) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            const std::string reason = Describe(db);
            // A failed open usually still leaves a handle that must be released; closing a null
            // one does nothing. The reason was copied above because closing frees SQLite's
            // message.
            sqlite3_close(db);
            throw DatabaseError("cannot open the database " + path + ": " + reason +
                                "; check that its folder exists and is writable");
        }
        sqlite3_busy_timeout(db, 5000);
        try {
            // Foreign key enforcement is a setting of the connection, not of the file, so it is
            // turned on at each open. WAL lets readers go on while another connection writes.
            Run(db,
                "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = "
                "NORMAL;");
        } catch (const DatabaseError& e) {
            // The destructor does not run for an object whose constructor throws, so the handle is
            // closed here.
            sqlite3_close(db);
            throw DatabaseError(std::string(e.what()) + " (database " + path + ")");
        }
    }
    ~SqliteConnection() override { sqlite3_close(db); }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    std::unique_ptr<StatementBackend> Prepare(std::string_view sql) override {
        return std::make_unique<SqliteStatement>(db, sql);
    }
    void Exec(const std::string& sql) override { Run(db, sql); }
    // IMMEDIATE takes the write lock at once; a plain BEGIN reads one snapshot.
    void Begin(TransactionKind kind) override {
        Run(db, kind == TransactionKind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
    }
    const SqlDialect& Dialect() const override {
        static const SqlDialect dialect{"INTEGER", "REAL", "BLOB", "INTEGER PRIMARY KEY",
                                        " WITHOUT ROWID"};
        return dialect;
    }
    // Runs the schema, the upgrades above the stored version and the new version number in one
    // transaction, so a failure leaves the old state. With 2 stored and upgrades 1 to 4, the SQL
    // of 3 and 4 runs and 4 is stored. The schema runs at every call, so it must accept tables
    // that exist. The upgrades must not be empty, and the last must carry the highest version.
    void ApplySchema(const std::string& schema, std::span<const SchemaUpgrade> upgrades) override {
        try {
            // One writer at a time, so two processes starting at once upgrade once.
            Begin(TransactionKind::Write);
            // Leaving the lambda finalizes the query, so no read is still open when the script
            // commits.
            const std::int64_t stored = [this] {
                SqliteStatement query(db, "PRAGMA user_version");
                query.Step();
                return query.Int(0);
            }();
            const int version = upgrades.back().version;
            if (stored > version) {
                throw DatabaseError("the database " + path +
                                    " was made by a newer menu-backoffice");
            }
            // Further SQL is appended directly, so the schema must end its own last statement.
            std::string script = schema;
            for (const SchemaUpgrade& upgrade : upgrades) {
                if (upgrade.version > stored && !upgrade.sql.empty()) {
                    script += upgrade.sql + ";\n";
                }
            }
            Run(db, script + "PRAGMA user_version = " + std::to_string(version) + ";COMMIT");
        } catch (const DatabaseError& e) {
            // Called directly rather than through Run, so that a failing rollback, as when BEGIN
            // itself failed, cannot replace the first error.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw DatabaseError(std::string(e.what()) + " (database " + path + ")");
        }
    }

private:
    std::string path;
    sqlite3* db = nullptr;
};

}  // namespace

std::unique_ptr<ConnectionBackend> OpenSqlite(const std::string& path) {
    // Must come before the connection, which would otherwise create the file itself.
    CreateOwnerOnly(path);
    return std::make_unique<SqliteConnection>(path);
}

}  // namespace backoffice
