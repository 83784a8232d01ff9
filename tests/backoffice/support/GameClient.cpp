/*
 * Sends the game's requests to a back office on this machine and carries the session between them:
 * SignIn stores the token from the session cookie, and the menu and picture requests send it back.
 * Before a SignIn that sets the cookie, or a SetToken, they go out without one.
 */
#include "backoffice/support/GameClient.h"

#include <nlohmann/json.hpp>

#include "backoffice/SessionCookie.h"

namespace backofficetest {

GameClient::GameClient(int port) : http("127.0.0.1", port) {
    http.set_tcp_nodelay(true);
    http.set_read_timeout(60);
}

std::string GameClient::SignInBody(const std::string& email, const std::string& password) {
    // dump() adds the quotes and escapes each text; the rest is written by hand to keep the game's
    // exact spacing and key order.
    return "{ \"userName\": " + nlohmann::json(email).dump() +
           ", \"password\": " + nlohmann::json(password).dump() + " }";
}

httplib::Result GameClient::SignIn(const std::string& email, const std::string& password) {
    httplib::Result result =
        http.Post("/api/Account/SignIn", SignInBody(email, password), "application/json");
    if (result && result->has_header("Set-Cookie")) {
        const std::string cookie = result->get_header_value("Set-Cookie");
        const std::string prefix = std::string(backoffice::kSessionCookieName) + "=";
        if (cookie.starts_with(prefix)) {
            // From "name=abc; Path=/" this keeps "abc". Without a semicolon find gives npos, and
            // the length is still large enough to take the whole rest.
            token = cookie.substr(prefix.size(), cookie.find(';') - prefix.size());
        }
    }
    return result;
}

httplib::Result GameClient::GetMenu() {
    return http.Get("/api/Menu/GetMenu", SessionHeaders());
}

httplib::Result GameClient::GetImage(const std::string& fileName, int width, int height) {
    return GetImage("fileName=" + fileName + "&width=" + std::to_string(width) +
                    "&height=" + std::to_string(height));
}

httplib::Result GameClient::GetImage(const std::string& rawQuery) {
    return http.Get("/api/Images/GetImage?" + rawQuery, SessionHeaders());
}

httplib::Headers GameClient::SessionHeaders() const {
    if (!token) {
        return {};
    }
    return {{"Cookie", std::string(backoffice::kSessionCookieName) + "=" + *token}};
}

}  // namespace backofficetest
