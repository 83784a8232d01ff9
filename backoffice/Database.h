#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace backoffice {

// Every failure of the database: open, schema, statement. The message says what failed.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Write: the store's one write lock is taken at once rather than half-way through.
// Read: every statement reads one snapshot while other connections write.
enum class TransactionKind { Read, Write };

// What one store (SQLite, PostgreSQL) does with a statement. `?` marks each parameter in the
// SQL handed over; parameters are numbered from 1, columns from 0.
class StatementBackend {
public:
    virtual ~StatementBackend() = default;
    virtual void Bind(int index, std::int64_t value) = 0;
    virtual void Bind(int index, double value) = 0;
    virtual void Bind(int index, std::string_view text) = 0;
    virtual void BindBlob(int index, std::span<const std::uint8_t> bytes) = 0;
    virtual bool Step() = 0;
    virtual std::int64_t Int(int column) const = 0;
    virtual double Real(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual std::vector<std::uint8_t> Blob(int column) const = 0;
};

// The words of the schema that differ between the stores.
struct SqlDialect {
    std::string integer;    // a 64-bit whole number
    std::string real;       // a double
    std::string blob;       // bytes
    std::string serialKey;  // a whole-number key the store assigns
    std::string noRowId;    // after a table with its own primary key
};

// A change to tables an older schema made, for the databases made before it.
struct SchemaUpgrade {
    int version;
    std::string sql;
};

// One connection of one store.
class ConnectionBackend {
public:
    virtual ~ConnectionBackend() = default;
    virtual std::unique_ptr<StatementBackend> Prepare(std::string_view sql) = 0;
    // Runs one or more statements without parameters.
    virtual void Exec(const std::string& sql) = 0;
    virtual void Begin(TransactionKind kind) = 0;
    virtual const SqlDialect& Dialect() const = 0;
    // Applies `schema` (already in this store's dialect), then each upgrade numbered above the
    // stored version, in order, once, whoever else is starting; records the last number.
    virtual void ApplySchema(const std::string& schema,
                             std::span<const SchemaUpgrade> upgrades) = 0;
};

// One prepared statement; parameters are numbered from 1, columns from 0.
class Statement {
public:
    explicit Statement(std::unique_ptr<StatementBackend> backend) : backend(std::move(backend)) {}

    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, double value);
    Statement& Bind(int index, std::string_view text);
    Statement& BindBlob(int index, std::span<const std::uint8_t> bytes);

    // True while a row is ready; false once the statement is done.
    bool Step() { return backend->Step(); }
    // Runs a statement that returns no rows.
    void Run();

    std::int64_t Int(int column) const { return backend->Int(column); }
    double Real(int column) const { return backend->Real(column); }
    std::string Text(int column) const { return backend->Text(column); }
    std::vector<std::uint8_t> Blob(int column) const { return backend->Blob(column); }

private:
    std::unique_ptr<StatementBackend> backend;
};

class Database;

// One connection, lent by a Database to one caller at a time: every statement of a logical
// operation goes through the same lease, since a connection has one transaction state and one
// error message. Returned to the database when destroyed.
class Connection {
public:
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&&) = delete;
    Connection(const Connection&) = delete;
    ~Connection();

    Statement Prepare(std::string_view sql) { return Statement(backend->Prepare(sql)); }
    void Exec(const std::string& sql) { backend->Exec(sql); }
    void Begin(TransactionKind kind) { backend->Begin(kind); }

private:
    friend class Database;
    Connection(Database& owner, ConnectionBackend* backend) : owner(&owner), backend(backend) {}

    Database* owner;
    ConnectionBackend* backend;
};

// True for a `postgresql://` or `postgres://` address; anything else is an SQLite file.
bool IsPostgresAddress(std::string_view location);

// The back office's store with its schema: an SQLite file (in WAL mode, so readers never wait
// for the writer) or a PostgreSQL database named by its address. It keeps `connections` open
// connections; each worker leases one with Lock() and waits only when all of them are lent.
class Database {
public:
    // Creates the SQLite file (readable by its owner only) and the schema when missing.
    explicit Database(const std::string& location, std::size_t connections = 1);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    [[nodiscard]] Connection Lock();
    // True for PostgreSQL, which several back-office processes may serve at once; what they
    // must agree on lives in the database rather than in any one's memory.
    bool IsShared() const { return shared; }

private:
    friend class Connection;
    void Return(ConnectionBackend* backend);

    std::vector<std::unique_ptr<ConnectionBackend>> all;
    std::vector<ConnectionBackend*> idle;
    std::mutex mutex;
    std::condition_variable returned;
    bool shared;
};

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
