#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post };

// What to send: a plain value, copied when it is sent, so it may change or go away afterwards.
struct HttpRequest {
    using Header = std::pair<std::string, std::string>;

    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::string body;         // uploaded as it stands with POST; a GET sends no body
    std::string contentType;  // of the body; a "Content-Type" header set by name wins

    static HttpRequest Get(std::string url);
    static HttpRequest Post(std::string url, std::string body, std::string contentType);

    // Headers go out in the order first set; setting a name again (in any letter case)
    // replaces its value in place. A name or value that could split the request (line
    // breaks, a colon or blanks in the name) is refused with a log line.
    void SetRequestHeader(std::string name, std::string value);
    const std::vector<Header>& Headers() const { return headers; }
    // The value set for `name` (any letter case), or nullptr.
    const std::string* FindHeader(std::string_view name) const;

private:
    std::vector<Header> headers;
};

// What came back. `connectionError` and `httpError` never hold together: a transfer that got
// no complete reply (refused, unresolved, timed out, TLS failure, reply over the size cap) has
// statusCode 0, no text and no headers; a reply with status >= 400 keeps its text and headers
// for the caller.
struct HttpResponse {
    using Header = HttpRequest::Header;

    long statusCode = 0;
    std::string text;  // the reply body, byte for byte
    // Of the final reply (after redirects), in the order they came; names as the server wrote
    // them. Values may carry secrets (Set-Cookie): never log them.
    std::vector<Header> headers;
    bool connectionError = false;
    bool httpError = false;
    std::string error;  // why it failed, fit for the log; empty on success

    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    }
    // The first value of `name` (any letter case), or nullptr.
    const std::string* FindHeader(std::string_view name) const;
};

// The wait a reply asks for in its Retry-After header, as a number of seconds (a date is not
// read); empty when it has none or it is not a whole number of seconds.
std::optional<long> RetryAfterSeconds(const HttpResponse& response);

}  // namespace engine
