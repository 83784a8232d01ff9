#include "backoffice/CsrfToken.h"

#include <sodium.h>

namespace backoffice {
namespace {

// Apart from the hash the sessions table keeps, so a copy of the database gives no token.
constexpr std::string_view kPurpose = "menu-backoffice X-CSRF-Token";

}  // namespace

std::string CsrfTokenFor(std::string_view sessionToken) {
    unsigned char hash[32];
    crypto_generichash(hash, sizeof hash,
                       reinterpret_cast<const unsigned char*>(sessionToken.data()),
                       sessionToken.size(), reinterpret_cast<const unsigned char*>(kPurpose.data()),
                       kPurpose.size());
    char hex[2 * sizeof hash + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

bool CsrfTokenMatches(std::string_view sent, std::string_view sessionToken) {
    const std::string expected = CsrfTokenFor(sessionToken);
    return sent.size() == expected.size() &&
           sodium_memcmp(sent.data(), expected.data(), expected.size()) == 0;
}

}  // namespace backoffice
