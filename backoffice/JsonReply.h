#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "backoffice/HttpMessage.h"

namespace backoffice {

// `body` as JSON, never kept by caches.
HttpReply JsonReply(int status, const nlohmann::json& body);
// {"error": message}.
HttpReply ErrorReply(int status, const std::string& message);

// A request's path as it may go into the log: control characters would let a client forge
// log lines, and a path can be 16 KiB long.
std::string Printable(std::string_view text);

// The session tokens of the request's cookies, at most a few.
std::vector<std::string> SessionTokens(const HttpRequest& request);

}  // namespace backoffice
