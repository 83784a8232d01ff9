#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/HttpMessage.h"

namespace backoffice {

// A path whose requests may carry a larger body than the others.
struct LargeBody {
    std::string path;
    std::size_t maxBytes = 0;
};

struct HttpLimits {
    std::size_t maxBodyBytes = 16 * 1024;
    std::vector<LargeBody> largeBodies;
    std::size_t maxHeaderCount = 64;
    std::size_t maxHeaderBytes = 16 * 1024;
    // The whole header of a request, from the connection's start or the end of the previous
    // reply: a client sending it a line at a time is cut off when it runs out.
    std::chrono::milliseconds headerDeadline{10'000};
    // The whole body, from the end of its header.
    std::chrono::milliseconds bodyDeadline{10'000};
    // The whole reply: a client that stops reading is cut off.
    std::chrono::milliseconds writeDeadline{10'000};
    // After a reply that refuses an unread body, input is thrown away for this long at most
    // before the connection closes, so the client has the time to read the refusal.
    std::chrono::milliseconds lingerDeadline{1'000};
    std::size_t maxConnections = 10'000;
    std::size_t maxConnectionsPerClient = 256;
    // Threads reading and writing connections; 0 for one per core.
    std::size_t ioThreads = 0;
};

namespace detail {
struct PendingReply;
struct ServerCore;
}  // namespace detail

// Sends the reply to one request, from any thread, once: later calls do nothing. A request
// whose every Responder is dropped unanswered gets 500.
class Responder {
public:
    explicit Responder(std::shared_ptr<detail::PendingReply> pending);
    void operator()(HttpReply reply) const;

private:
    std::shared_ptr<detail::PendingReply> pending;
};

struct HttpHandlers {
    // Called on a connection thread for every whole request; it must not block, so work that
    // may wait goes to other threads, which then call the Responder.
    std::function<void(HttpRequest request, Responder respond)> handle;
    // The reply for a request refused before it reached `handle` (413, 431, ...).
    std::function<HttpReply(int status, const std::string& message)> refusal;
    // For each reply, as it is sent: the request (method, target as sent, client address) and
    // the status.
    std::function<void(const HttpRequest& request, int status)> log;
    // Sent with every reply, refusals too.
    std::vector<HttpHeader> everyReply;
};

// An HTTP/1.1 server on Boost.Beast: a few threads each run many connections, so idle and
// slow connections cost memory, not threads. Every read and write has a deadline; refusals
// of a body (too large, or of unknown length) are answered as soon as the header is read.
class HttpServer {
public:
    HttpServer(HttpLimits limits, HttpHandlers handlers);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens; port 0 picks a free port. Returns the port, or -1 (logged).
    int Bind(const std::string& address, int port);
    // Serves until Stop(); false when nothing is bound.
    bool Run();
    // Safe from any thread, also before Run(). Run() stops taking connections and returns
    // once the requests in progress are answered (or after a short grace).
    void Stop();

    std::size_t OpenConnections() const;

private:
    std::unique_ptr<detail::ServerCore> core;
};

}  // namespace backoffice
