#pragma once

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

// The back office's SQLite file with its schema. The server's request threads share one
// connection: callers hold Lock() for the whole of each logical operation, since one
// connection has one transaction state and one error message.
class Database {
public:
    // Creates the file (readable by its owner only) and the schema when missing.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    [[nodiscard]] std::unique_lock<std::mutex> Lock();

    Statement Prepare(std::string_view sql);
    void Exec(const std::string& sql);
    std::int64_t LastInsertId() const;
    int Changes() const;

private:
    sqlite3* db = nullptr;
    std::mutex mutex;
};

// BEGIN IMMEDIATE on creation; rolled back unless Commit() ran, so an exception leaves nothing.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();

private:
    Database& database;
    bool done = false;
};

}  // namespace backoffice
