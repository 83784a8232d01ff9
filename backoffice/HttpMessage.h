#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backoffice {

struct HttpHeader {
    std::string name;
    std::string value;
};

// A request as the routes see it, whole: its header and body have been read within their
// limits and deadlines.
struct HttpRequest {
    std::string method;
    std::string target;  // path and query as sent, still percent-encoded
    std::vector<HttpHeader> headers;
    std::string body;
    std::string remoteAddress;  // the client's address, for logs
    std::string clientKey;      // the address as counted by limits (see ClientKey)

    // The path with its percent escapes decoded.
    std::string Path() const;
    // The first value of a query parameter, decoded ('+' is a blank); nullopt when missing.
    std::optional<std::string> Query(std::string_view name) const;
    // The first header of that name (any case); empty when there is none.
    std::string_view Header(std::string_view name) const;
    std::vector<std::string_view> HeaderValues(std::string_view name) const;
};

struct HttpReply {
    int status = 200;
    std::string contentType;
    // Shared, so one cached body serves every reply that sends it; null for none.
    std::shared_ptr<const std::string> body;
    std::vector<HttpHeader> headers;
    // Hang up after this reply, e.g. when the request's body was left unread.
    bool close = false;
};

// Percent escapes decoded; a '%' not followed by two hex digits stays as it is.
std::string PercentDecode(std::string_view text, bool plusIsBlank);

}  // namespace backoffice
