#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include "backoffice/Clock.h"
#include "backoffice/Database.h"
#include "backoffice/HttpServer.h"
#include "backoffice/Sessions.h"
#include "backoffice/SignInThrottle.h"

namespace backoffice {

// Half the cores, from 2 to 8.
std::size_t DefaultWorkerCount();

struct ServerSettings {
    SessionSettings sessions;
    ThrottleSettings throttle;
    HttpLimits http;
    // Threads for database work and picture rendering, and apart from them threads for
    // password checks (each holds 19 MiB while it runs), so a flood of sign-ins cannot hold up
    // the menu. The database needs a connection for each of both.
    std::size_t workers = DefaultWorkerCount();
    std::size_t passwordCheckers = std::max<std::size_t>(1, DefaultWorkerCount() / 2);
    // Requests waiting for a worker, and sign-ins waiting for a check; beyond them requests
    // are answered 503 at once.
    std::size_t maxQueuedWork = 1024;
    std::size_t maxQueuedSignIns = 256;
    std::size_t renderingCacheBytes = 64u * 1024 * 1024;
    // The manager pages' files, served at /; none when empty.
    std::string webAppDir;

    std::size_t DatabaseConnections() const { return workers + passwordCheckers; }
};

// The HTTP service the game talks to:
//   POST api/Account/SignIn   {"userName": ..., "password": ...} -> 200 + session cookie, 401
//   GET  api/Menu/GetMenu     -> the menu as JSON, 460 without a live session
//   GET  api/Images/GetImage?fileName=&width=&height= -> PNG or JPEG, 304, 404, 460
//   api/Admin/...             the manager pages' API (AdminApi), on the workers
// Requests that memory can answer (a session read lately, the menu, a picture rendered
// before) are answered on the connection threads; the rest go to the workers. Access lines go
// to the log without queries, headers or bodies, so no password or token is ever written.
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
    // Safe from any thread, also before Run(); Run() returns once the requests in progress
    // are answered.
    void Stop();

private:
    struct Routes;
    std::unique_ptr<Routes> routes;
};

}  // namespace backoffice
