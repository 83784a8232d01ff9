#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backoffice/Clock.h"
#include "backoffice/Database.h"

namespace backoffice {

struct SessionSettings {
    std::int64_t idleTimeoutSeconds = 30 * 60;
    std::int64_t absoluteTimeoutSeconds = 12 * 60 * 60;
};

// Signed-in sessions. A session is named by a random token of 256 bits handed to the client;
// the database keeps only the token's BLAKE2b hash, so a copy of the file opens no session.
class Sessions {
public:
    Sessions(Database& database, SessionSettings settings, Clock clock);

    // A new session for `userId`; returns its token (64 hex digits). Also sweeps out expired
    // sessions, so the table does not grow with abandoned ones.
    std::string Create(std::int64_t userId);

    // The user of a live session, which counts as used now; nullopt for a token that is
    // malformed, unknown or expired (an expired one is deleted).
    std::optional<std::int64_t> Use(std::string_view token);

    const SessionSettings& Settings() const { return settings; }

private:
    Database& database;
    SessionSettings settings;
    Clock clock;
};

}  // namespace backoffice
