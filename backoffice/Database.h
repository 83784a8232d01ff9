#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace backoffice {

// Every failure of the database: open, schema, statement. The message says what failed.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement; parameters are numbered from 1, columns from 0.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, double value);
    Statement& Bind(int index, std::string_view text);
    Statement& BindBlob(int index, std::span<const std::uint8_t> bytes);

    // True while a row is ready; false once the statement is done.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();

    std::int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    std::vector<std::uint8_t> Blob(int column) const;

private:
    sqlite3* db;
    sqlite3_stmt* statement = nullptr;
};

class Database;

// One SQLite connection, lent by a Database to one caller at a time: every statement of a
// logical operation goes through the same lease, since a connection has one transaction state
// and one error message. Returned to the database when destroyed.
class Connection {
public:
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&&) = delete;
    Connection(const Connection&) = delete;
    ~Connection();

    Statement Prepare(std::string_view sql);
    void Exec(const std::string& sql);
    std::int64_t LastInsertId() const;
    int Changes() const;

private:
    friend class Database;
    Connection(Database& owner, sqlite3* db) : owner(&owner), db(db) {}

    Database* owner;
    sqlite3* db;
};

// The back office's SQLite file with its schema, in WAL mode, so readers never wait for the
// writer. It keeps `connections` open connections; each worker leases one with Lock() and
// waits only when all of them are lent.
class Database {
public:
    // Creates the file (readable by its owner only) and the schema when missing.
    explicit Database(const std::string& path, std::size_t connections = 1);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    [[nodiscard]] Connection Lock();

private:
    friend class Connection;
    void Return(sqlite3* db);

    std::vector<sqlite3*> all;
    std::vector<sqlite3*> idle;
    std::mutex mutex;
    std::condition_variable returned;
};

// Write: BEGIN IMMEDIATE, so the write lock is taken at once rather than half-way through.
// Read: BEGIN, so every statement reads one snapshot while other connections write.
enum class TransactionKind { Read, Write };

// Rolled back unless Commit() ran, so an exception leaves nothing.
class Transaction {
public:
    explicit Transaction(Connection& connection, TransactionKind kind = TransactionKind::Write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();

private:
    Connection& connection;
    bool done = false;
};

}  // namespace backoffice
