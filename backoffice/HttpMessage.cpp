/*
 * Reads the parts of an HTTP request: the decoded path, query parameters and headers. Path and
 * Query cut the raw target at its delimiters before PercentDecode runs, so an encoded ?, & or =
 * stays part of the text around it. Headers are found by name without regard to case.
 */
#include "backoffice/HttpMessage.h"

#include <strings.h>

#include <charconv>

namespace backoffice {
namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string PercentDecode(std::string_view text, bool plusIsBlank) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            unsigned byte = 0;
            const char* digits = text.data() + i + 1;
            // from_chars may stop early: for `%4G` it reads 4 and ends at G, so the end check
            // fails and the % is kept as it is. A % with fewer than two characters after it is
            // kept too.
            const auto [end, ec] = std::from_chars(digits, digits + 2, byte, 16);
            if (ec == std::errc() && end == digits + 2) {
                decoded += static_cast<char>(byte);
                i += 2;
                continue;
            }
        }
        decoded += plusIsBlank && c == '+' ? ' ' : c;
    }
    return decoded;
}

std::string HttpRequest::Path() const {
    return PercentDecode(std::string_view(target).substr(0, target.find('?')), false);
}

std::optional<std::string> HttpRequest::Query(std::string_view name) const {
    const std::size_t question = target.find('?');
    if (question == std::string::npos) {
        return std::nullopt;
    }
    std::string_view query = std::string_view(target).substr(question + 1);
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        const std::size_t equals = pair.find('=');
        if (PercentDecode(pair.substr(0, equals), true) == name) {
            // `?a` and `?a=` both give an empty string, while a missing name gives nullopt; with
            // `?a=1&a=2` the first wins.
            return equals == std::string_view::npos ? std::string()
                                                    : PercentDecode(pair.substr(equals + 1), true);
        }
    }
    return std::nullopt;
}

// The first match wins, and a missing header reads the same as an empty one; HeaderValues can tell
// them apart, as its list is empty when none matches.
std::string_view HttpRequest::Header(std::string_view name) const {
    for (const HttpHeader& header : headers) {
        if (SameName(header.name, name)) {
            return header.value;
        }
    }
    return {};
}

std::vector<std::string_view> HttpRequest::HeaderValues(std::string_view name) const {
    std::vector<std::string_view> values;
    for (const HttpHeader& header : headers) {
        if (SameName(header.name, name)) {
            values.emplace_back(header.value);
        }
    }
    return values;
}

}  // namespace backoffice
