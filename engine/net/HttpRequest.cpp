#include "engine/net/HttpRequest.h"

#include <algorithm>
#include <cctype>

#include "engine/util/Log.h"

namespace engine {
namespace {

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
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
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
    for (const Header& header : headers) {
        if (SameName(header.first, name)) {
            return &header.second;
        }
    }
    return nullptr;
}

}  // namespace engine
