/*
 * Builds requests, guards their headers and reads headers back from replies. SetRequestHeader
 * checks the name, then the value, and keeps one entry per name, while both FindHeader methods
 * share one lookup that ignores letter case. RetryAfterSeconds uses that lookup on a reply and
 * accepts the value only if all of it is a number.
 */
#include "engine/net/HttpRequest.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/util/Log.h"

namespace engine {
namespace {

// The four-iterator std::equal also compares lengths, so a mere prefix does not match. The casts
// matter because std::tolower is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The token characters a header name may hold.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsValidName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), IsNameChar);
}

// A line break would end the header early and let the rest pass as headers of its own.
bool IsValidValue(std::string_view value) {
    // The length 3 is given explicitly; without it the set would end at its NUL and let that
    // character through.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Returns a pointer into the vector, so it holds only until the headers change or go away. Where a
// name is repeated, as a reply may do, the first one wins.
const std::string* FindIn(const std::vector<HttpRequest::Header>& headers, std::string_view name) {
    for (const HttpRequest::Header& header : headers) {
        if (SameName(header.first, name)) {
            return &header.second;
        }
    }
    return nullptr;
}

}  // namespace

HttpRequest HttpRequest::Get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

HttpRequest HttpRequest::Post(std::string url, std::string body, std::string contentType) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::move(url);
    request.body = std::move(body);
    request.contentType = std::move(contentType);
    return request;
}

void HttpRequest::SetRequestHeader(std::string name, std::string value) {
    // Neither the value nor a malformed name is logged: either may carry a session secret.
    if (!IsValidName(name)) {
        Log::Error(
            "HTTP header refused: its name is empty or holds characters other than "
            "letters, digits and !#$%&'*+-.^_`|~");
        return;
    }
    // The name has passed its check by now, so the message can quote it.
    if (!IsValidValue(value)) {
        Log::Error("HTTP header \"" + name +
                   "\" refused: its value holds a line break or a NUL character");
        return;
    }
    for (Header& header : headers) {
        if (SameName(header.first, name)) {
            header.second = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::move(name), std::move(value));
}

const std::string* HttpRequest::FindHeader(std::string_view name) const {
    return FindIn(headers, name);
}

const std::string* HttpResponse::FindHeader(std::string_view name) const {
    return FindIn(headers, name);
}

std::optional<long> RetryAfterSeconds(const HttpResponse& response) {
    const std::string* value = response.FindHeader("Retry-After");
    if (value == nullptr) {
        return std::nullopt;
    }
    std::string_view digits = *value;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!digits.empty() && blank(digits.front())) {
        digits.remove_prefix(1);
    }
    while (!digits.empty() && blank(digits.back())) {
        digits.remove_suffix(1);
    }
    // std::from_chars skips no blanks, hence the trimming above: " 120 " gives 120. "1.5" stops at
    // the dot, so `at` is not `end`; "-5" parses but is refused as negative; a number too large
    // for long sets `error`.
    long seconds = 0;
    const char* end = digits.data() + digits.size();
    const auto [at, error] = std::from_chars(digits.data(), end, seconds);
    if (digits.empty() || error != std::errc() || at != end || seconds < 0) {
        return std::nullopt;
    }
    return seconds;
}
}  // namespace engine
