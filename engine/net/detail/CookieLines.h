#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine::detail {

// A cookie as curl lists it and reads it back: one line of the Netscape cookie-file format,
// seven fields split by tabs (domain, tail match, path, secure, expiry, name, value). The
// expiry is in seconds since 1970, 0 for a cookie that lasts only for the process. Empty when
// the line is not such a cookie.
std::optional<std::int64_t> CookieExpiry(std::string_view line);

}  // namespace engine::detail
