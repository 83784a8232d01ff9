#pragma once

#include <httplib.h>

#include <optional>
#include <string>

namespace backofficetest {

// Talks to a back office as the game does: the sign-in body written exactly as the game writes
// it, and the session cookie sent back on the menu and picture requests.
class GameClient {
public:
    explicit GameClient(int port);

    // The game's sign-in body: { "userName": "...", "password": "..." }
    static std::string SignInBody(const std::string& email, const std::string& password);

    httplib::Result SignIn(const std::string& email, const std::string& password);
    httplib::Result GetMenu();
    httplib::Result GetImage(const std::string& fileName, int width, int height);
    httplib::Result GetImage(const std::string& rawQuery);

    // The token of the last Set-Cookie for the session cookie; sent with every later request.
    const std::optional<std::string>& Token() const { return token; }
    void SetToken(std::optional<std::string> value) { token = std::move(value); }

    httplib::Client& Http() { return http; }

private:
    httplib::Headers SessionHeaders() const;

    httplib::Client http;
    std::optional<std::string> token;
};

}  // namespace backofficetest
