#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace backoffice {

// Argon2id with OWASP's minimum: 19 MiB of memory, 2 passes, one lane. Verification reads the
// parameters from the stored hash, so raising these later keeps old hashes working.
inline constexpr std::size_t kPasswordHashMemoryBytes = 19u * 1024u * 1024u;
inline constexpr unsigned long long kPasswordHashPasses = 2;

// Starts libsodium; safe to call more than once and from several threads. Throws when the
// library cannot start (no entropy source).
void InitialiseCrypto();

// The encoded hash ("$argon2id$v=19$m=19456,t=2,p=1$..."), salted afresh on every call.
// Throws std::runtime_error when the memory cannot be had.
std::string HashPassword(std::string_view password);

// False for a wrong password and for a hash that is not an argon2 string.
bool VerifyPassword(std::string_view encodedHash, std::string_view password);

}  // namespace backoffice
