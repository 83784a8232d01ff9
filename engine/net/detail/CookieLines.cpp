/*
 * Checks the shape of one cookie line and extracts its expiry, by which HttpService decides what
 * to load and save.
 */
#include "engine/net/detail/CookieLines.h"

#include <algorithm>
#include <charconv>

namespace engine::detail {

std::optional<std::int64_t> CookieExpiry(std::string_view line) {
    constexpr int fields = 7;
    constexpr int expiryField = 4;
    // Exactly six tabs make seven fields, so each find in the loop below succeeds, and four steps
    // leave the view at the start of the expiry.
    if (std::count(line.begin(), line.end(), '\t') != fields - 1 ||
        line.find_first_of("\r\n") != std::string_view::npos) {
        return std::nullopt;
    }
    for (int skipped = 0; skipped < expiryField; ++skipped) {
        line.remove_prefix(line.find('\t') + 1);
    }
    const std::string_view expiry = line.substr(0, line.find('\t'));
    std::int64_t seconds = 0;
    const char* end = expiry.data() + expiry.size();
    const auto [at, error] = std::from_chars(expiry.data(), end, seconds);
    if (expiry.empty() || error != std::errc() || at != end || seconds < 0) {
        return std::nullopt;
    }
    return seconds;
}

}  // namespace engine::detail
