/*
 * Turns passwords into encoded hash strings and checks passwords against them with libsodium,
 * which both functions start first, so callers need no setup of their own.
 */
#include "backoffice/PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace backoffice {

void InitialiseCrypto() {
    // sodium_init returns 0 the first time and 1 when already started, so only a negative result
    // is a failure.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not start (no random source?)");
    }
}

std::string HashPassword(std::string_view password) {
    InitialiseCrypto();
    char encoded[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(encoded, password.data(), password.size(), kPasswordHashPasses,
                              kPasswordHashMemoryBytes, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("not enough memory to hash a password");
    }
    return encoded;
}

bool VerifyPassword(std::string_view encodedHash, std::string_view password) {
    InitialiseCrypto();
    // libsodium wants a terminated string that fits its buffer.
    if (encodedHash.size() >= crypto_pwhash_STRBYTES) {
        return false;
    }
    const std::string terminated(encodedHash);
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

}  // namespace backoffice
