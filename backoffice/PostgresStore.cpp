/*
 * Runs the stores' SQL on PostgreSQL through libpq, behind the same backend interfaces as the
 * other database. A connection prepares statements that borrow its PGconn, so it must outlive
 * them. Each statement gathers its parameters, runs at the first Step and then walks the rows held
 * in memory. Every failed command passes through Checked and surfaces as a DatabaseError.
 */
#include "backoffice/PostgresStore.h"

#include <libpq-fe.h>

#include <charconv>
#include <optional>

namespace backoffice {
namespace {

// Every write transaction of every process takes this lock, so writes run one at a time as
// they do on SQLite, and an import never interleaves with another.
constexpr const char* kTakeWriteLock = "SELECT pg_advisory_xact_lock(5080)";

// libpq ends its messages with a newline, which would break up the error text. Null becomes an
// empty string.
std::string Trimmed(const char* message) {
    std::string text = message != nullptr ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Takes ownership of `raw` before looking at it, so the result is freed when this throws. libpq
// returns null when it could not even make a result; the message then comes from the connection.
Result Checked(PGconn* db, PGresult* raw, const char* what) {
    Result result(raw, &PQclear);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        throw DatabaseError(
            std::string(what) + ": " +
            Trimmed(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(db)));
    }
    return result;
}

// The SQL above the stores marks parameters with `?`; PostgreSQL numbers them.
std::string NumberedParameters(std::string_view sql) {
    std::string numbered;
    int next = 1;
    // A question mark inside quotes is text: "a = ? AND b = '?' AND c = ?" becomes "a = $1 AND b =
    // '?' AND c = $2". A doubled quote flips the flag twice and so stays inside the literal.
    bool inLiteral = false;
    for (const char c : sql) {
        if (c == '\'') {
            inLiteral = !inLiteral;
        }
        if (c == '?' && !inLiteral) {
            numbered += "$" + std::to_string(next++);
        } else {
            numbered += c;
        }
    }
    return numbered;
}

// Values wait here as strings until the first Step sends them together. The result is never reset,
// so a statement runs at most once successfully, and binding after that has no effect.
class PostgresStatement final : public StatementBackend {
public:
    PostgresStatement(PGconn* db, std::string_view sql) : db(db), sql(NumberedParameters(sql)) {}

    void Bind(int index, std::int64_t value) override { Set(index, std::to_string(value), 0); }
    void Bind(int index, double value) override {
        char text[32];
        // to_chars writes the shortest text that reads back as the same double, at most 24
        // characters, and ignores the locale.
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        Set(index, std::string(text, end), 0);
    }
    void Bind(int index, std::string_view text) override { Set(index, std::string(text), 0); }
    void BindBlob(int index, std::span<const std::uint8_t> bytes) override {
        // Format 1 sends the bytes as they are, zeros included; the other binds send text in
        // format 0.
        Set(index, std::string(bytes.begin(), bytes.end()), 1);
    }

    // The first call runs the statement and stays on row 0; later calls move on one row. For a
    // command without rows, the first call does the work and returns false.
    bool Step() override {
        if (!result) {
            Execute();
            return row < PQntuples(result->get());
        }
        ++row;
        return row < PQntuples(result->get());
    }

    std::int64_t Int(int column) const override {
        const std::string_view text = Value(column);
        // PostgreSQL writes a boolean as "t" or "f"; callers expect the 1 or 0 of an integer.
        if (text == "t" || text == "f") {
            return text == "t" ? 1 : 0;
        }
        std::int64_t value = 0;
        // A NULL arrives as empty text, which from_chars rejects without touching `value`, so it
        // reads as 0. Real does the same.
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }
    double Real(int column) const override {
        const std::string_view text = Value(column);
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }
    std::string Text(int column) const override { return std::string(Value(column)); }
    std::vector<std::uint8_t> Blob(int column) const override {
        std::size_t size = 0;
        // Results are asked for in text format, so a BYTEA arrives escaped. libpq allocates the
        // decoded bytes, which must go back through PQfreemem once copied.
        unsigned char* bytes = PQunescapeBytea(
            reinterpret_cast<const unsigned char*>(PQgetvalue(result->get(), row, column)), &size);
        if (bytes == nullptr) {
            throw DatabaseError("cannot read bytes from the database: out of memory");
        }
        std::vector<std::uint8_t> copy(bytes, bytes + size);
        PQfreemem(bytes);
        return copy;
    }

private:
    void Set(int index, std::string value, int format) {
        // Parameters count from 1, the vectors from 0. Growing on demand lets them be bound in any
        // order.
        const auto at = static_cast<std::size_t>(index - 1);
        if (values.size() <= at) {
            values.resize(at + 1);
            formats.resize(at + 1, 0);
        }
        values[at] = std::move(value);
        formats[at] = format;
    }

    void Execute() {
        // These point into `values`, which nothing changes before the call returns. Text values
        // are read up to their terminator and binary ones by length.
        std::vector<const char*> pointers;
        std::vector<int> lengths;
        for (const std::string& value : values) {
            pointers.push_back(value.data());
            lengths.push_back(static_cast<int>(value.size()));
        }
        // Checked throws before anything is stored, so a failed statement keeps an empty `result`.
        result.emplace(
            Checked(db,
                    PQexecParams(db, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                 pointers.data(), lengths.data(), formats.data(), 0),
                    "a statement failed"));
    }

    // The view points into the result and is good only as long as this statement lives.
    std::string_view Value(int column) const {
        return {PQgetvalue(result->get(), row, column),
                static_cast<std::size_t>(PQgetlength(result->get(), row, column))};
    }

    PGconn* db;
    std::string sql;
    std::vector<std::string> values;
    std::vector<int> formats;
    std::optional<Result> result;
    int row = 0;
};

class PostgresConnection final : public ConnectionBackend {
public:
    explicit PostgresConnection(const std::string& address) : db(PQconnectdb(address.c_str())) {
        if (db == nullptr || PQstatus(db) != CONNECTION_OK) {
            // The address is left out: it may hold a password.
            const std::string reason = Trimmed(db != nullptr ? PQerrorMessage(db) : nullptr);
            // A failed connection must still be freed, and the destructor does not run when the
            // constructor throws. The reason was copied first because its text belongs to the
            // connection.
            PQfinish(db);
            throw DatabaseError("cannot connect to the PostgreSQL database: " + reason);
        }
        // "already exists, skipping" and the like would go to standard error.
        PQsetNoticeProcessor(
            db, [](void*, const char*) {}, nullptr);
    }
    ~PostgresConnection() override { PQfinish(db); }
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    std::unique_ptr<StatementBackend> Prepare(std::string_view sql) override {
        Reconnect();
        return std::make_unique<PostgresStatement>(db, sql);
    }
    void Exec(const std::string& sql) override {
        Reconnect();
        // PQexec accepts several commands separated by semicolons, which PQexecParams refuses, so
        // scripts come this way and carry no parameters.
        Checked(db, PQexec(db, sql.c_str()), "a database command failed");
    }
    // The advisory lock ends with the transaction, on commit or rollback alike. A read takes no
    // lock but keeps one snapshot for all its statements, which MenuStore::Load depends on.
    void Begin(TransactionKind kind) override {
        Exec(kind == TransactionKind::Write ? std::string("BEGIN; ") + kTakeWriteLock
                                            : std::string("BEGIN ISOLATION LEVEL REPEATABLE READ"));
    }
    const SqlDialect& Dialect() const override {
        static const SqlDialect dialect{"BIGINT", "DOUBLE PRECISION", "BYTEA",
                                        "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY", ""};
        return dialect;
    }
    // Brings the database to the version of the last upgrade, so `upgrades` must not be empty and
    // must end with the newest. The write lock makes processes that start together take turns, and
    // one transaction covers the schema, the upgrades and the recorded version.
    void ApplySchema(const std::string& schema, std::span<const SchemaUpgrade> upgrades) override {
        const int version = upgrades.back().version;
        Begin(TransactionKind::Write);
        try {
            Exec(
                "CREATE TABLE IF NOT EXISTS schema_version(id BIGINT PRIMARY KEY CHECK(id = 1), "
                "version BIGINT NOT NULL)");
            PostgresStatement found(db, "SELECT version FROM schema_version");
            // A new database counts as version 0, so every upgrade that has SQL runs on it.
            const std::int64_t stored = found.Step() ? found.Int(0) : 0;
            if (stored > version) {
                throw DatabaseError("the PostgreSQL database was made by a newer menu-backoffice");
            }
            // Runs on every call, even with nothing to upgrade, so its statements must put up with
            // tables that already exist.
            Exec(schema);
            for (const SchemaUpgrade& upgrade : upgrades) {
                // With 2 stored and upgrades 1 to 4, only 3 and 4 run, and 4 is recorded.
                if (upgrade.version > stored && !upgrade.sql.empty()) {
                    Exec(upgrade.sql);
                }
            }
            PostgresStatement record(db,
                                     "INSERT INTO schema_version(id, version) VALUES(1, ?) ON "
                                     "CONFLICT(id) DO UPDATE SET version = excluded.version");
            record.Bind(1, static_cast<std::int64_t>(version));
            // Step is what sends the statement; it returns no rows, so the answer is ignored.
            record.Step();
            Exec("COMMIT");
        } catch (const DatabaseError&) {
            // The rollback's own result is not checked, so the caller gets the error that caused
            // it.
            PQclear(PQexec(db, "ROLLBACK"));
            throw;
        }
    }

private:
    // A server restart breaks the connection; the statement at hand fails, the next one works.
    void Reconnect() {
        if (PQstatus(db) == CONNECTION_BAD) {
            // PQreset reconnects within the same PGconn, so the pointers that statements hold stay
            // valid. If it fails, the next command reports it.
            PQreset(db);
        }
    }

    PGconn* db;
};

}  // namespace

std::unique_ptr<ConnectionBackend> OpenPostgres(const std::string& address) {
    return std::make_unique<PostgresConnection>(address);
}

}  // namespace backoffice
