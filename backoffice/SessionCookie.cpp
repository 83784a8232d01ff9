/*
 * Builds the Set-Cookie value that hands a session token to the client, and picks such tokens out
 * of the Cookie header that comes back. Tokens are returned as found, with no check of their form.
 */
#include "backoffice/SessionCookie.h"

namespace backoffice {
namespace {

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string SessionCookie(std::string_view token, std::int64_t maxAgeSeconds) {
    return std::string(kSessionCookieName) + "=" + std::string(token) +
           "; Path=/; Max-Age=" + std::to_string(maxAgeSeconds) + "; HttpOnly; SameSite=Lax";
}

std::vector<std::string> SessionTokensFromCookieHeader(std::string_view header) {
    std::vector<std::string> tokens;
    while (!header.empty()) {
        const std::size_t end = header.find(';');
        const std::string_view pair = Trim(header.substr(0, end));
        // Without a further semicolon the rest becomes empty, which ends the loop after this pair.
        header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
        // Splits at the first equals sign, so a value holding others stays whole; a pair without
        // one is skipped.
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos &&
            Trim(pair.substr(0, equals)) == kSessionCookieName) {
            tokens.emplace_back(Trim(pair.substr(equals + 1)));
        }
    }
    return tokens;
}

}  // namespace backoffice
