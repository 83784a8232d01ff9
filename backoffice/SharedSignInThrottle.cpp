#include "backoffice/SharedSignInThrottle.h"

#include "backoffice/Database.h"

namespace backoffice {
namespace {

// The wait is worked out as MemorySignInThrottle does: past a count's free failures, the first
// wait doubled per further failure up to the longest, less the time since the last failure.
// The function's own lock (apart from the write lock imports hold) makes each attempt read
// what the one before it wrote: every statement of a function reads afresh once it holds it.
// It is made only when missing, so an instance needs no right to replace it; a changed body
// needs a new name.
constexpr const char* kSetUp = R"sql(
CREATE TABLE IF NOT EXISTS sign_in_failures(
    key TEXT PRIMARY KEY,
    failures BIGINT NOT NULL,
    last_at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS sign_in_failures_by_age ON sign_in_failures(last_at);
DO $made$ BEGIN
IF to_regprocedure('sign_in_attempt(TEXT, TEXT, TEXT, BIGINT, BIGINT, BIGINT, BIGINT, BIGINT, '
                   'BIGINT, BIGINT)') IS NULL THEN
CREATE FUNCTION sign_in_attempt(
    pair_key TEXT, address_key TEXT, account_key TEXT,
    pair_free BIGINT, address_free BIGINT, account_free BIGINT,
    now_at BIGINT, forget_after BIGINT, first_wait BIGINT, longest_wait BIGINT)
RETURNS BIGINT LANGUAGE plpgsql AS $$
DECLARE
    wait BIGINT;
BEGIN
    PERFORM pg_advisory_xact_lock(5081);
    DELETE FROM sign_in_failures WHERE last_at <= now_at - forget_after;
    SELECT GREATEST(0, MAX(LEAST(longest_wait,
                                 first_wait << LEAST(counted.failures - k.allowed, 30)::INT)
                           - (now_at - counted.last_at)))
      INTO wait
      FROM (VALUES (pair_key, pair_free), (address_key, address_free),
                   (account_key, account_free)) AS k(key, allowed)
      JOIN sign_in_failures AS counted ON counted.key = k.key
     WHERE counted.failures >= k.allowed;
    IF COALESCE(wait, 0) > 0 THEN
        RETURN wait;
    END IF;
    INSERT INTO sign_in_failures(key, failures, last_at)
    VALUES (pair_key, 1, now_at), (address_key, 1, now_at), (account_key, 1, now_at)
    ON CONFLICT(key) DO UPDATE
        SET failures = sign_in_failures.failures + 1, last_at = excluded.last_at;
    RETURN 0;
END $$;
END IF;
END $made$;
)sql";

}  // namespace

SharedSignInThrottle::SharedSignInThrottle(Database& database, ThrottleSettings settings,
                                           Clock clock)
    : database(database), settings(settings), clock(std::move(clock)) {
    Connection db = database.Lock();
    // Under the write lock, so instances starting together do not both make the function.
    Transaction transaction(db);
    db.Exec(kSetUp);
    transaction.Commit();
}

std::int64_t SharedSignInThrottle::Begin(std::string_view account, std::string_view address) {
    const ThrottleKeys keys = ThrottleKeys::Of(account, address);
    Connection db = database.Lock();
    Statement attempt = db.Prepare("SELECT sign_in_attempt(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    attempt.Bind(1, keys.pair)
        .Bind(2, keys.address)
        .Bind(3, keys.account)
        .Bind(4, std::int64_t{settings.freeFailuresPerAccountAndAddress})
        .Bind(5, std::int64_t{settings.freeFailuresPerAddress})
        .Bind(6, std::int64_t{settings.freeFailuresPerAccount})
        .Bind(7, clock())
        .Bind(8, settings.forgetAfterSeconds)
        .Bind(9, settings.firstWaitSeconds)
        .Bind(10, settings.longestWaitSeconds);
    if (!attempt.Step()) {
        throw DatabaseError("the sign-in count gave no answer");
    }
    return attempt.Int(0);
}

void SharedSignInThrottle::Succeeded(std::string_view account, std::string_view address) {
    const ThrottleKeys keys = ThrottleKeys::Of(account, address);
    Connection db = database.Lock();
    // Counts brought to 0 stay until they expire; a count below its free failures makes no one
    // wait.
    db.Prepare(
          "WITH cleared AS (DELETE FROM sign_in_failures WHERE key = ?) "
          "UPDATE sign_in_failures SET failures = failures - 1 "
          "WHERE key IN (?, ?) AND failures > 0")
        .Bind(1, keys.pair)
        .Bind(2, keys.address)
        .Bind(3, keys.account)
        .Run();
}

}  // namespace backoffice
