#include "backoffice/Sessions.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "backoffice/PasswordHash.h"

namespace backoffice {
namespace {

constexpr std::size_t kTokenBytes = 32;
constexpr std::size_t kTokenHexDigits = kTokenBytes * 2;

using TokenHash = std::array<std::uint8_t, crypto_generichash_BYTES>;

TokenHash HashToken(std::string_view token) {
    TokenHash hash{};
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr,
                       0);
    return hash;
}

bool IsToken(std::string_view token) {
    return token.size() == kTokenHexDigits &&
           std::all_of(token.begin(), token.end(),
                       [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

}  // namespace

Sessions::Sessions(Database& database, SessionSettings settings, Clock clock)
    : database(database), settings(settings), clock(std::move(clock)) {
    InitialiseCrypto();
}

std::string Sessions::Create(std::int64_t userId) {
    std::array<std::uint8_t, kTokenBytes> secret{};
    randombytes_buf(secret.data(), secret.size());
    std::array<char, kTokenHexDigits + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), secret.data(), secret.size());
    sodium_memzero(secret.data(), secret.size());
    std::string token(hex.data(), kTokenHexDigits);
    sodium_memzero(hex.data(), hex.size());

    const std::int64_t now = clock();
    const TokenHash hash = HashToken(token);
    auto lock = database.Lock();
    database.Prepare("DELETE FROM sessions WHERE created_at <= ? OR last_seen_at <= ?")
        .Bind(1, now - settings.absoluteTimeoutSeconds)
        .Bind(2, now - settings.idleTimeoutSeconds)
        .Run();
    database
        .Prepare(
            "INSERT INTO sessions(token_hash, user_id, created_at, last_seen_at) VALUES(?, ?, ?, "
            "?)")
        .BindBlob(1, hash)
        .Bind(2, userId)
        .Bind(3, now)
        .Bind(4, now)
        .Run();
    return token;
}

std::optional<std::int64_t> Sessions::Use(std::string_view token) {
    if (!IsToken(token)) {
        return std::nullopt;
    }
    const TokenHash hash = HashToken(token);
    const std::int64_t now = clock();
    auto lock = database.Lock();
    Statement query = database.Prepare(
        "SELECT user_id, created_at, last_seen_at FROM sessions WHERE token_hash = ?");
    query.BindBlob(1, hash);
    if (!query.Step()) {
        return std::nullopt;
    }
    const std::int64_t userId = query.Int(0);
    const bool expired = now - query.Int(1) >= settings.absoluteTimeoutSeconds ||
                         now - query.Int(2) >= settings.idleTimeoutSeconds;
    if (expired) {
        database.Prepare("DELETE FROM sessions WHERE token_hash = ?").BindBlob(1, hash).Run();
        return std::nullopt;
    }
    database.Prepare("UPDATE sessions SET last_seen_at = ? WHERE token_hash = ?")
        .Bind(1, now)
        .BindBlob(2, hash)
        .Run();
    return userId;
}

}  // namespace backoffice
