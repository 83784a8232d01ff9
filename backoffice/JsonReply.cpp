/*
 * Builds JSON replies and errors, shortens text for the log and gathers session tokens from a
 * request's cookies.
 */
#include "backoffice/JsonReply.h"

#include "backoffice/SessionCookie.h"

namespace backoffice {
namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
// The game may send its own cookie and the host's; more than this is not a real client.
constexpr std::size_t kMaxTokensTried = 4;

}  // namespace

HttpReply JsonReply(int status, const nlohmann::json& body) {
    HttpReply reply;
    reply.status = status;
    reply.contentType = kJson;
    // dump() throws on strings that are not valid UTF-8, so callers have to pass valid text.
    reply.body = std::make_shared<const std::string>(body.dump());
    reply.headers.push_back({"Cache-Control", "no-store"});
    return reply;
}

HttpReply ErrorReply(int status, const std::string& message) {
    return JsonReply(status, {{"error", message}});
}

std::string Printable(std::string_view text) {
    constexpr std::size_t kLongest = 200;
    std::string shown(text.substr(0, kLongest));
    for (char& c : shown) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they are kept.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            c = '?';
        }
    }
    return text.size() > kLongest ? shown + "..." : shown;
}

std::vector<std::string> SessionTokens(const HttpRequest& request) {
    std::vector<std::string> tokens;
    for (const std::string_view header : request.HeaderValues("Cookie")) {
        for (std::string& token : SessionTokensFromCookieHeader(header)) {
            // Counted over all Cookie headers together, not for each: a fifth token ends the
            // search.
            if (tokens.size() == kMaxTokensTried) {
                return tokens;
            }
            tokens.push_back(std::move(token));
        }
    }
    return tokens;
}

}  // namespace backoffice
