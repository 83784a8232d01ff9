#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace backoffice {

// The game's host turns header names starting with ".AspNetCore" into a cookie, so the
// session cookie has to be named that way.
inline constexpr std::string_view kSessionCookieName = ".AspNetCore.Session";

// The Set-Cookie value for a new session: HttpOnly (no script reads it), SameSite=Lax (other
// sites' pages do not send it on their own requests), Path=/ and a Max-Age of the session's
// absolute lifetime.
std::string SessionCookie(std::string_view token, std::int64_t maxAgeSeconds);

// The session tokens in one Cookie request header ("a=1; .AspNetCore.Session=..."), in order.
// There can be more than one: the game may send the host's cookie beside its own.
std::vector<std::string> SessionTokensFromCookieHeader(std::string_view header);

}  // namespace backoffice
