/*
 * Creates, checks and expires sessions, kept in a database table and in a mutex-guarded map of
 * those read lately. Use tries the map first and turns to the table when the map cannot vouch for
 * a session; UseRemembered stops at the map. Uses gather in the map as lastSeenAt running ahead of
 * writtenAt, and reach the table from Use or in bulk from Create. The mutex is never held while a
 * connection is awaited or a statement runs, so answers from memory do not wait for the database.
 */
#include "backoffice/Sessions.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

#include "backoffice/PasswordHash.h"

namespace backoffice {
namespace {

constexpr std::size_t kTokenBytes = 32;
constexpr std::size_t kTokenHexDigits = kTokenBytes * 2;
constexpr std::int64_t kLongestWriteBackSeconds = 60;
// Far more sessions than one restaurant uses in a few seconds; beyond it, sessions not read
// lately are forgotten first, which costs them one database read on their next use.
constexpr std::size_t kMostRemembered = 65536;

using TokenHash = std::array<std::uint8_t, crypto_generichash_BYTES>;

TokenHash HashToken(std::string_view token) {
    TokenHash hash{};
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr,
                       0);
    return hash;
}

// Only forward: another process may have written a later use meanwhile.
void WriteLastSeen(Connection& db, const TokenHash& hash, std::int64_t lastSeenAt) {
    db.Prepare("UPDATE sessions SET last_seen_at = ? WHERE token_hash = ? AND last_seen_at < ?")
        .Bind(1, lastSeenAt)
        .BindBlob(2, hash)
        .Bind(3, lastSeenAt)
        .Run();
}

// Accepts just the form Create hands out, 64 lowercase hex digits, so malformed tokens are turned
// away before any hashing or lookup. Uppercase digits are refused.
bool IsToken(std::string_view token) {
    return token.size() == kTokenHexDigits &&
           std::all_of(token.begin(), token.end(),
                       [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::size_t Sessions::TokenHashKey::operator()(const TokenHash& hash) const {
    // The hash is already uniform; any part of it is a good key.
    std::size_t key = 0;
    std::memcpy(&key, hash.data(), sizeof key);
    return key;
}

// The write-back interval is a quarter of the idle timeout, held between 1 and 60 seconds: 1800
// gives 450, cut to 60, while 120 gives 30.
Sessions::Sessions(Database& database, SessionSettings settings, Clock clock)
    : database(database),
      settings(settings),
      clock(std::move(clock)),
      writeBackSeconds(
          std::clamp<std::int64_t>(settings.idleTimeoutSeconds / 4, 1, kLongestWriteBackSeconds)) {
    InitialiseCrypto();
}

std::string Sessions::Create(std::int64_t userId) {
    std::array<std::uint8_t, kTokenBytes> secret{};
    randombytes_buf(secret.data(), secret.size());
    // One char more than the digits, for the terminating zero sodium_bin2hex writes; the token
    // string leaves it out.
    std::array<char, kTokenHexDigits + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), secret.data(), secret.size());
    // Wipes the working copies of the secret once they have been converted; only the returned
    // string still carries the token.
    sodium_memzero(secret.data(), secret.size());
    std::string token(hex.data(), kTokenHexDigits);
    sodium_memzero(hex.data(), hex.size());

    const std::int64_t now = clock();
    const TokenHash hash = HashToken(token);
    {
        Connection db = database.Lock();
        Transaction transaction(db);
        // Uses only this process knows of go in first, so the sweep judges them fairly.
        WriteBackUses(db);
        db.Prepare("DELETE FROM sessions WHERE created_at <= ? OR last_seen_at <= ?")
            .Bind(1, now - settings.absoluteTimeoutSeconds)
            .Bind(2, now - settings.idleTimeoutSeconds)
            .Run();
        db.Prepare(
              "INSERT INTO sessions(token_hash, user_id, created_at, last_seen_at) VALUES(?, ?, "
              "?, ?)")
            .BindBlob(1, hash)
            .Bind(2, userId)
            .Bind(3, now)
            .Bind(4, now)
            .Run();
        transaction.Commit();
    }
    // Remembered only after the commit, so a failed insert leaves no session in memory that the
    // table lacks.
    Remember(hash, {userId, now, now, now, now}, now);
    return token;
}

SessionAnswer Sessions::UseRemembered(std::string_view token) {
    if (!IsToken(token)) {
        return SessionAnswer::Refused;
    }
    return UseFromMemory(HashToken(token), clock()) ? SessionAnswer::Live
                                                    : SessionAnswer::AskDatabase;
}

std::optional<std::int64_t> Sessions::Use(std::string_view token) {
    if (!IsToken(token)) {
        return std::nullopt;
    }
    const TokenHash hash = HashToken(token);
    const std::int64_t now = clock();
    if (const std::optional<std::int64_t> user = UseFromMemory(hash, now)) {
        return user;
    }
    // The map may know a later use than the table does, even when its entry is too old to answer
    // from. It is read before the connection is taken, to be merged with the row below.
    std::int64_t knownUse = 0;
    {
        std::lock_guard lock(mutex);
        if (const auto found = remembered.find(hash); found != remembered.end()) {
            knownUse = found->second.lastSeenAt;
        }
    }

    Connection db = database.Lock();
    Remembered session;
    {
        Statement query = db.Prepare(
            "SELECT user_id, created_at, last_seen_at FROM sessions WHERE token_hash = ?");
        query.BindBlob(1, hash);
        if (!query.Step()) {
            // The row is gone, so the remembered copy has to go too, or its unwritten uses would
            // linger in the map.
            std::lock_guard lock(mutex);
            remembered.erase(hash);
            return std::nullopt;
        }
        // With 100 in the table and 140 in memory, lastSeenAt becomes 140 and writtenAt stays 100.
        // Expiry is then judged by the later use, and the write-back by what the table really
        // holds.
        session = {query.Int(0), query.Int(1), std::max(query.Int(2), knownUse), query.Int(2), now};
    }
    if (Expired(session, now)) {
        db.Prepare("DELETE FROM sessions WHERE token_hash = ?").BindBlob(1, hash).Run();
        std::lock_guard lock(mutex);
        remembered.erase(hash);
        return std::nullopt;
    }
    // Set only after the expiry check, which has to see the previous use; setting it earlier would
    // make the idle timeout impossible to reach.
    session.lastSeenAt = now;
    if (now - session.writtenAt >= writeBackSeconds) {
        WriteLastSeen(db, hash, now);
        session.writtenAt = now;
    }
    Remember(hash, session, now);
    return session.userId;
}

// A session ends at the very second a timeout is reached, matching the <= comparisons of the sweep
// in Create.
bool Sessions::Expired(const Remembered& session, std::int64_t now) const {
    return now - session.createdAt >= settings.absoluteTimeoutSeconds ||
           now - session.lastSeenAt >= settings.idleTimeoutSeconds;
}

std::optional<std::int64_t> Sessions::UseFromMemory(const TokenHash& hash, std::int64_t now) {
    std::lock_guard lock(mutex);
    const auto found = remembered.find(hash);
    if (found == remembered.end()) {
        return std::nullopt;
    }
    Remembered& session = found->second;
    // Memory declines when the last database read is 5 or more seconds old, when the session looks
    // expired, or when a write-back is due. Each case needs the database, so Use carries on there
    // and renews readAt or removes the session.
    if (now - session.readAt >= kSessionTrustSeconds || Expired(session, now) ||
        now - session.writtenAt >= writeBackSeconds) {
        return std::nullopt;
    }
    // Threads read the clock before taking the lock, so a slower one may bring an older time; max
    // keeps it from moving the last use back.
    session.lastSeenAt = std::max(session.lastSeenAt, now);
    return session.userId;
}

void Sessions::Remember(const TokenHash& hash, const Remembered& session, std::int64_t now) {
    std::lock_guard lock(mutex);
    // A session already in the map is updated even when the map is full, since that adds no entry.
    if (remembered.size() >= kMostRemembered && !remembered.contains(hash)) {
        const auto stale = [&](const auto& entry) {
            return now - entry.second.readAt >= kSessionTrustSeconds;
        };
        // Unwritten uses are kept while there is any other choice.
        std::erase_if(remembered, [&](const auto& entry) {
            return stale(entry) && entry.second.lastSeenAt == entry.second.writtenAt;
        });
        if (remembered.size() >= kMostRemembered) {
            std::erase_if(remembered, stale);
        }
        // Still full of entries read within the trust time: the new one is left out, and its next
        // use simply goes to the database.
        if (remembered.size() >= kMostRemembered) {
            return;
        }
    }
    remembered[hash] = session;
}

// Works in three steps: copy the unwritten uses under the mutex, write them with it released, then
// take it again to mark them written. The caller supplies the connection, so Create can run this
// inside its transaction.
void Sessions::WriteBackUses(Connection& db) {
    std::vector<std::pair<TokenHash, std::int64_t>> uses;
    {
        std::lock_guard lock(mutex);
        for (const auto& [hash, session] : remembered) {
            if (session.lastSeenAt > session.writtenAt) {
                uses.emplace_back(hash, session.lastSeenAt);
            }
        }
    }
    for (const auto& [hash, lastSeenAt] : uses) {
        WriteLastSeen(db, hash, lastSeenAt);
    }
    std::lock_guard lock(mutex);
    for (const auto& [hash, lastSeenAt] : uses) {
        // Entries may have been erased or written with a later time while the mutex was free,
        // hence the fresh lookup and the max.
        if (const auto found = remembered.find(hash); found != remembered.end()) {
            found->second.writtenAt = std::max(found->second.writtenAt, lastSeenAt);
        }
    }
}

}  // namespace backoffice
