#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "backoffice/Clock.h"
#include "backoffice/Database.h"
#include "backoffice/Sessions.h"
#include "backoffice/SignInThrottle.h"

namespace backoffice {

struct ServerSettings {
    SessionSettings sessions;
    ThrottleSettings throttle;
    // A sign-in body is well under a kilobyte; nothing else has a body.
    std::size_t maxBodyBytes = 16 * 1024;
    std::size_t maxHeaderCount = 64;
    std::size_t maxHeaderBytes = 16 * 1024;
};

// The HTTP service the game talks to:
//   POST api/Account/SignIn   {"userName": ..., "password": ...} -> 200 + session cookie, 401
//   GET  api/Menu/GetMenu     -> the menu as JSON, 460 without a live session
//   GET  api/Images/GetImage?fileName=&width=&height= -> PNG or JPEG, 404, 460
// Requests are served on a pool of threads; access lines go to the log without queries,
// headers or bodies, so no password or token is ever written.
class BackOfficeServer {
public:
    BackOfficeServer(Database& database, ServerSettings settings, Clock clock);
    ~BackOfficeServer();
    BackOfficeServer(const BackOfficeServer&) = delete;
    BackOfficeServer& operator=(const BackOfficeServer&) = delete;

    // Binds and listens; port 0 picks a free port. Returns the port, or -1 (logged).
    int Bind(const std::string& address, int port);
    // Serves the bound socket until Stop(); false when it could not serve.
    bool Run();
    // Safe from any thread; Run() returns once the requests in progress are answered. A Stop()
    // before Run() has started listening does nothing.
    void Stop();

private:
    struct Routes;
    std::unique_ptr<Routes> routes;
};

}  // namespace backoffice
