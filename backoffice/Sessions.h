#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "backoffice/Clock.h"
#include "backoffice/Database.h"

namespace backoffice {

struct SessionSettings {
    std::int64_t idleTimeoutSeconds = 30 * 60;
    std::int64_t absoluteTimeoutSeconds = 12 * 60 * 60;
};

// How long a process answers for a session from memory before it reads the session again:
// a session ended by another process (or deleted by hand) is refused at most this much later.
inline constexpr std::int64_t kSessionTrustSeconds = 5;

enum class SessionAnswer { Live, Refused, AskDatabase };

// Signed-in sessions. A session is named by a random token of 256 bits handed to the client;
// the database keeps only the token's BLAKE2b hash, so a copy of the file opens no session.
//
// Sessions this process has read lately are remembered, so most uses need no database at all.
// A use is written back to the database (last_seen_at) at most once per WriteBackSeconds(),
// which is at most a quarter of the idle timeout: another process reading the session sees
// its last use at most that much too early.
class Sessions {
public:
    Sessions(Database& database, SessionSettings settings, Clock clock);

    // A new session for `userId`; returns its token (64 hex digits). Also writes back the
    // uses kept in memory and sweeps out expired sessions, so the table does not grow with
    // abandoned ones.
    std::string Create(std::int64_t userId);

    // The user of a live session, which counts as used now; nullopt for a token that is
    // malformed, unknown or expired (an expired one is deleted). May read and write the
    // database.
    std::optional<std::int64_t> Use(std::string_view token);

    // The same answer as Use() where memory alone can give it, without waiting for the
    // database: Live (counted as used) for a session read within kSessionTrustSeconds whose
    // last use needs no writing yet, Refused for a malformed token, else AskDatabase.
    SessionAnswer UseRemembered(std::string_view token);

    std::int64_t WriteBackSeconds() const { return writeBackSeconds; }
    const SessionSettings& Settings() const { return settings; }

private:
    using TokenHash = std::array<std::uint8_t, 32>;  // BLAKE2b of the token
    struct TokenHashKey {
        std::size_t operator()(const TokenHash& hash) const;
    };
    struct Remembered {
        std::int64_t userId = 0;
        std::int64_t createdAt = 0;
        std::int64_t lastSeenAt = 0;  // the latest use known here
        std::int64_t writtenAt = 0;   // the last use the database holds
        std::int64_t readAt = 0;      // when the database last confirmed the session
    };

    bool Expired(const Remembered& session, std::int64_t now) const;
    std::optional<std::int64_t> UseFromMemory(const TokenHash& hash, std::int64_t now);
    void Remember(const TokenHash& hash, const Remembered& session, std::int64_t now);
    void WriteBackUses(Connection& db);

    Database& database;
    SessionSettings settings;
    Clock clock;
    std::int64_t writeBackSeconds;
    std::mutex mutex;
    std::unordered_map<TokenHash, Remembered, TokenHashKey> remembered;
};

}  // namespace backoffice
