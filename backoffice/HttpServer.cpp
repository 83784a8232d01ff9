/*
 * Serves HTTP/1.1 over one or more io_contexts, one thread each, and hands requests within its
 * limits to the caller's handler. The first context accepts sockets and deals them out in turn; a
 * connection stays on its context's thread and goes from header to body, handler and reply, and
 * back to the header while it is kept alive. Replies may come from any thread: an atomic flag lets
 * one through, and it is dispatched to the connection's thread. Limits, handlers, tallies and the
 * count of requests in progress live in one shared core. Bind() has to succeed before Run(), which
 * blocks until Stop().
 */
#include "backoffice/HttpServer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
// Before Asio: Boost 1.74's Asio uses std::exchange without including it.
#include <utility>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "backoffice/ConnectionLimiter.h"
#include "backoffice/ServerLog.h"

namespace backoffice {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr auto kStopGrace = std::chrono::seconds(2);
constexpr auto kAcceptRetry = std::chrono::milliseconds(50);
constexpr auto kReportEvery = std::chrono::seconds(60);
// Input thrown away after a refusal, at most; a client sending more is cut off.
constexpr std::size_t kMostLingerBytes = 1 << 20;
constexpr std::size_t kLingerReadBytes = 16 * 1024;

// Counts events that may come in floods (slow clients cut off, connections refused) so the
// log gets a line for the first at once and then at most one a minute.
class Tally {
public:
    // The count to report now, or nullopt while the last report is recent.
    std::optional<std::size_t> Add() {
        std::lock_guard lock(mutex);
        ++count;
        const auto now = std::chrono::steady_clock::now();
        // Events between reports stay in the count: at 0, 10, 20 and 61 seconds the calls give 1,
        // nothing, nothing and 3.
        if (reported && now - lastReport < kReportEvery) {
            return std::nullopt;
        }
        reported = true;
        lastReport = now;
        return std::exchange(count, 0);
    }

private:
    std::mutex mutex;
    std::size_t count = 0;
    bool reported = false;
    std::chrono::steady_clock::time_point lastReport;
};

std::vector<std::unique_ptr<asio::io_context>> MakeContexts(std::size_t threads) {
    if (threads == 0) {
        threads = std::max(1u, std::thread::hardware_concurrency());
    }
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    for (std::size_t i = 0; i < threads; ++i) {
        // One thread runs each context, so it needs no locking of its own.
        contexts.push_back(std::make_unique<asio::io_context>(1));
    }
    return contexts;
}

// Errors that mean the client went away or the operation was cancelled. Failed() closes quietly on
// these, while errors it has no case for earn a 400.
bool IsHangUp(const beast::error_code& ec) {
    return ec == http::error::end_of_stream || ec == http::error::partial_message ||
           ec == asio::error::eof || ec == asio::error::connection_reset ||
           ec == asio::error::operation_aborted || ec == asio::error::broken_pipe;
}

// The reason phrase of a status Beast does not know, such as the game's 460.
const char* ReasonOf(int status) {
    return status == 460 ? "Session Expired" : "Unknown";
}

}  // namespace

namespace detail {

class Connection;

// One per request handed to the handler, shared by all copies of its Responder. It keeps the
// connection alive while no read or write is pending; the connection does not point back, so there
// is no cycle.
struct PendingReply {
    explicit PendingReply(std::shared_ptr<Connection> connection)
        : connection(std::move(connection)) {}
    ~PendingReply();

    std::shared_ptr<Connection> connection;
    std::atomic<bool> answered = false;
};

struct ServerCore {
    ServerCore(HttpLimits limits, HttpHandlers handlers)
        : limits(limits),
          handlers(std::move(handlers)),
          limiter(limits.maxConnections, limits.maxConnectionsPerClient),
          contexts(MakeContexts(limits.ioThreads)),
          acceptor(*contexts.front()),
          acceptRetry(*contexts.front()) {}

    void Accept();
    void Admit(tcp::socket socket);
    void ReportCut(const std::string& address) {
        if (const std::optional<std::size_t> count = cut.Add()) {
            LogInfo("cut off " + std::to_string(*count) +
                    " connection(s) that sent or read too slowly, the latest from " + address);
        }
    }

    // Connections keep a slot and use the handlers until the contexts destroy them, so these
    // come first and go last.
    const HttpLimits limits;
    const HttpHandlers handlers;
    ConnectionLimiter limiter;
    Tally refused, cut, acceptFailures;
    // Raised in Dispatch() and Refuse(), lowered in OnWritten(). Run() waits for zero, so a path
    // that raises it must end in one Write().
    std::atomic<int> inFlight = 0;
    std::atomic<bool> stopping = false;
    std::mutex stopMutex;
    std::condition_variable stopSignal;
    // Guarded by stopMutex. It stays set, so a Stop() that comes before Run() is not lost.
    bool stopRequested = false;

    std::vector<std::unique_ptr<asio::io_context>> contexts;
    tcp::acceptor acceptor;
    asio::steady_timer acceptRetry;
    std::size_t nextContext = 0;  // only the first context's thread accepts
};

// One client connection, always run by the thread of its own context.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, ServerCore& core, ConnectionLimiter::Slot slot,
               std::string address, std::string clientKey)
        : stream(std::move(socket)),
          core(core),
          slot(std::move(slot)),
          address(std::move(address)),
          clientKey(std::move(clientKey)) {}

    asio::any_io_executor Executor() { return stream.get_executor(); }
    void Start() { ReadHeader(); }

    // From any thread: the reply goes out on the connection's own thread.
    void Deliver(HttpReply reply) {
        // dispatch() runs Write() at once when the caller is already on this thread, and queues it
        // otherwise; self keeps the connection alive until then.
        asio::dispatch(stream.get_executor(),
                       [self = shared_from_this(), reply = std::move(reply)]() mutable {
                           self->Write(std::move(reply));
                       });
    }

    // Runs the refusal handler on whichever thread dropped the last Responder, so that handler may
    // be called from threads other than the connection's.
    void DeliverFailure() { Deliver(core.handlers.refusal(500, "internal error")); }

private:
    using Parser = http::request_parser<http::string_body>;
    using Response = http::response<http::span_body<const char>>;

    void ReadHeader() {
        // A Beast parser serves one message, so each request gets a new one. The buffer is kept,
        // as it may already hold the start of the next request.
        parser.emplace();
        parser->header_limit(static_cast<std::uint32_t>(core.limits.maxHeaderBytes));
        // The largest of the limits; the one for the request's path is held once it is known.
        std::size_t largest = core.limits.maxBodyBytes;
        for (const LargeBody& large : core.limits.largeBodies) {
            largest = std::max(largest, large.maxBytes);
        }
        parser->body_limit(largest);
        stream.expires_after(core.limits.headerDeadline);
        http::async_read_header(
            stream, buffer, *parser,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
    }

    void OnHeader(beast::error_code ec) {
        if (ec) {
            Failed(ec);
            return;
        }
        const Parser::value_type& message = parser->get();
        const auto fields = static_cast<std::size_t>(std::distance(message.begin(), message.end()));
        if (fields > core.limits.maxHeaderCount) {
            Refuse(431, "request headers too large");
            return;
        }
        // The body size cap holds for bodies with a Content-Length only.
        if (parser->chunked() || message.count(http::field::transfer_encoding) > 0) {
            Refuse(411, "send the body with a Content-Length");
            return;
        }
        // With a general limit of 16,384 and 1,048,576 for one path, a body of 20,000 bytes to
        // another path gets past the parser's limit and is refused here.
        if (parser->content_length().value_or(0) > BodyLimitOf(message.target())) {
            Refuse(413, "request body too large");
            return;
        }
        if (parser->is_done()) {
            Dispatch();
            return;
        }
        // Asked only after the checks above, so a client that waits hears 413 instead of 100 and
        // need not send the body.
        if (beast::iequals(message[http::field::expect], "100-continue")) {
            // The client waits for this before it sends the body.
            static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            stream.expires_after(core.limits.writeDeadline);
            asio::async_write(stream, asio::buffer(kContinue.data(), kContinue.size()),
                              [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                  if (ec) {
                                      self->Close();
                                  } else {
                                      self->ReadBody();
                                  }
                              });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        stream.expires_after(core.limits.bodyDeadline);
        http::async_read(stream, buffer, *parser,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec) {
                                 self->Failed(ec);
                             } else {
                                 self->Dispatch();
                             }
                         });
    }

    std::size_t BodyLimitOf(std::string_view target) const {
        // "/upload?id=7" is matched as "/upload"; without a '?' find() gives npos and the whole
        // target is kept. The match is exact and on the undecoded path.
        const std::string_view path = target.substr(0, target.find('?'));
        for (const LargeBody& large : core.limits.largeBodies) {
            if (path == large.path) {
                return large.maxBytes;
            }
        }
        return core.limits.maxBodyBytes;
    }

    void Failed(beast::error_code ec) {
        if (ec == http::error::header_limit) {
            Refuse(431, "request headers too large");
        } else if (ec == http::error::body_limit) {
            Refuse(413, "request body too large");
        } else if (ec == http::error::bad_transfer_encoding) {
            Refuse(411, "send the body with a Content-Length");
        } else if (ec == beast::error::timeout) {
            // A kept-alive connection with nothing sent is merely idle.
            if (!parser || parser->got_some()) {
                core.ReportCut(address);
            }
            Close();
        } else if (IsHangUp(ec)) {
            Close();
        } else {
            Refuse(400, "malformed request");
        }
    }

    void Dispatch() {
        Parser::value_type& message = parser->get();
        HttpRequest request;
        request.method = message.method_string();
        request.target = message.target();
        for (const auto& field : message) {
            // Copied, as the views point into the parser, which is reset below while the handler
            // may keep the request on another thread.
            request.headers.push_back(
                {std::string(field.name_string()), std::string(field.value())});
        }
        request.body = std::move(message.body());
        request.remoteAddress = address;
        request.clientKey = clientKey;
        version = message.version();
        keepAlive = message.keep_alive();
        parser.reset();
        Remember(request);

        // No deadline while the handler works. This has to come before the call: a handler that
        // answers at once runs Write() inside it, and clearing the deadline afterwards would undo
        // the one set there.
        stream.expires_never();
        ++core.inFlight;
        try {
            core.handlers.handle(std::move(request),
                                 Responder(std::make_shared<PendingReply>(shared_from_this())));
        } catch (const std::exception& e) {
            // Unanswered, the request gets its 500 once the last Responder is gone.
            LogError(std::string("a request handler failed: ") + e.what());
        }
    }

    // The request's header is left unread or its body is, so the connection closes after.
    void Refuse(int status, const std::string& message) {
        if (parser) {
            HttpRequest request;
            request.method = parser->get().method_string();
            request.target = parser->get().target();
            request.remoteAddress = address;
            version = parser->get().version() == 10 ? 10 : 11;
            parser.reset();
            Remember(request);
        }
        keepAlive = false;
        ++core.inFlight;
        HttpReply reply = core.handlers.refusal(status, message);
        reply.close = true;
        Write(std::move(reply));
    }

    void Remember(const HttpRequest& request) {
        logged.method = request.method;
        logged.target = request.target;
        logged.remoteAddress = request.remoteAddress;
    }

    // Must run on the connection's thread, with version, keepAlive and logged already set by
    // Dispatch() or Refuse(). The response and body are members because the asynchronous write
    // reads them until OnWritten().
    void Write(HttpReply reply) {
        response.emplace();
        response->version(version);
        response->result(static_cast<unsigned>(reply.status));
        if (http::int_to_status(static_cast<unsigned>(reply.status)) == http::status::unknown) {
            response->reason(ReasonOf(reply.status));
        }
        if (!reply.contentType.empty()) {
            response->set(http::field::content_type, reply.contentType);
        }
        for (const HttpHeader& header : reply.headers) {
            // insert() keeps fields of one name side by side, as several Set-Cookie headers need;
            // set() would replace the earlier one.
            response->insert(header.name, header.value);
        }
        for (const HttpHeader& header : core.handlers.everyReply) {
            response->insert(header.name, header.value);
        }
        body = std::move(reply.body);
        if (body) {
            // A view into the shared string, not a copy; the body member keeps the string alive
            // until the write ends.
            response->body() = {body->data(), body->size()};
        }
        // The client, the reply and a stopping server can each end the connection, and none of
        // them can turn keep-alive back on.
        keepAlive = keepAlive && !reply.close && !core.stopping;
        // Sets the Connection header to suit the version, so version() has to come before it, and
        // prepare_payload() after the body it measures.
        response->keep_alive(keepAlive);
        response->prepare_payload();
        // Logged before it is sent, so the line is written out while the reply travels.
        core.handlers.log(logged, reply.status);
        stream.expires_after(core.limits.writeDeadline);
        http::async_write(stream, *response,
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              self->OnWritten(ec);
                          });
    }

    void OnWritten(beast::error_code ec) {
        // Lowered whether the write worked or not, or Run() would wait out its grace for a lost
        // client.
        --core.inFlight;
        response.reset();
        body.reset();
        if (ec) {
            if (ec == beast::error::timeout) {
                core.ReportCut(address);
            }
            Close();
        } else if (keepAlive) {
            ReadHeader();
        } else {
            Linger();
        }
    }

    // Closing with input unread would reset the connection, and the client could lose the
    // reply before reading it; so stop sending, and read what still comes for a little while.
    void Linger() {
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        buffer.consume(buffer.size());
        // Set once for the whole linger: Discard() does not renew it, so a client that trickles
        // data cannot hold the connection longer.
        stream.expires_after(core.limits.lingerDeadline);
        Discard();
    }

    void Discard() {
        // prepare() without commit() hands out the same space again, so the buffer does not grow
        // with what is thrown away.
        stream.async_read_some(buffer.prepare(kLingerReadBytes),
                               [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                   self->discarded += n;
                                   // The end of the client's input, the deadline or the byte cap
                                   // ends the loop. The cap is checked after each read, so at most
                                   // 1,048,576 + 16,384 bytes are read.
                                   if (ec || self->discarded > kMostLingerBytes) {
                                       self->Close();
                                   } else {
                                       self->Discard();
                                   }
                               });
    }

    void Close() {
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream.close();
    }

    beast::tcp_stream stream;
    ServerCore& core;
    ConnectionLimiter::Slot slot;
    const std::string address;
    const std::string clientKey;
    beast::flat_buffer buffer;
    std::optional<Parser> parser;
    HttpRequest logged;  // what the access line names
    unsigned version = 11;
    bool keepAlive = false;
    std::optional<Response> response;
    std::shared_ptr<const std::string> body;
    std::size_t discarded = 0;
};

// Runs when the last copy of a Responder is gone. The flag is already set if one of them replied,
// so the 500 goes out only for an unanswered request.
PendingReply::~PendingReply() {
    if (!answered.exchange(true)) {
        connection->DeliverFailure();
    }
}

void ServerCore::Accept() {
    // With 4 contexts, accepts go to 0, 1, 2, 3, then 0 again. The socket is tied to its context
    // here, before the accept completes.
    asio::io_context& next = *contexts[nextContext++ % contexts.size()];
    acceptor.async_accept(next, [this](beast::error_code ec, tcp::socket socket) {
        if (!acceptor.is_open() || ec == asio::error::operation_aborted) {
            return;
        }
        if (ec) {
            // Out of file descriptors, most likely: wait rather than spin.
            if (const std::optional<std::size_t> count = acceptFailures.Add()) {
                LogError("cannot take new connections (" + ec.message() + "), " +
                         std::to_string(*count) + " time(s); retrying");
            }
            acceptRetry.expires_after(kAcceptRetry);
            acceptRetry.async_wait([this](beast::error_code waited) {
                // On stop the timer is cancelled, the wait ends with an error and no new accept
                // starts.
                if (!waited) {
                    Accept();
                }
            });
            return;
        }
        Admit(std::move(socket));
        Accept();
    });
}

void ServerCore::Admit(tcp::socket socket) {
    beast::error_code ec;
    const tcp::endpoint remote = socket.remote_endpoint(ec);
    if (ec) {
        return;
    }
    asio::ip::address ip = remote.address();
    // An IPv6 listener shows IPv4 clients as mapped addresses; unwrapped, a client has one form in
    // the logs and one key in the limiter.
    if (ip.is_v6() && ip.to_v6().is_v4_mapped()) {
        ip = asio::ip::make_address_v4(asio::ip::v4_mapped, ip.to_v6());
    }
    std::string address = ip.to_string();
    std::string key = ClientKey(address);
    std::optional<ConnectionLimiter::Slot> slot = limiter.TryAdmit(key);
    if (!slot) {
        if (const std::optional<std::size_t> count = refused.Add()) {
            LogInfo("refused " + std::to_string(*count) +
                    " connection(s) over the limit of open connections, the latest from " +
                    address);
        }
        // A best effort: the socket is new, so this fits its buffer and does not block.
        static constexpr std::string_view kBusy =
            "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: "
            "close\r\nRetry-After: 10\r\n\r\n";
        socket.non_blocking(true, ec);
        socket.send(asio::buffer(kBusy.data(), kBusy.size()), 0, ec);
        socket.close(ec);
        return;
    }
    socket.set_option(tcp::no_delay(true), ec);
    auto connection = std::make_shared<Connection>(std::move(socket), *this, std::move(*slot),
                                                   std::move(address), std::move(key));
    // Posted, as this is the first context's thread and the connection may belong to another. The
    // lambda's reference keeps the connection alive until the first read's handler holds one.
    asio::post(connection->Executor(), [connection] { connection->Start(); });
}

}  // namespace detail

Responder::Responder(std::shared_ptr<detail::PendingReply> pending) : pending(std::move(pending)) {}

void Responder::operator()(HttpReply reply) const {
    // Of all calls on all copies, and the destructor's own attempt, one alone finds the flag
    // false.
    if (!pending->answered.exchange(true)) {
        pending->connection->Deliver(std::move(reply));
    }
}

HttpServer::HttpServer(HttpLimits limits, HttpHandlers handlers)
    : core(std::make_unique<detail::ServerCore>(limits, std::move(handlers))) {}

HttpServer::~HttpServer() = default;

int HttpServer::Bind(const std::string& address, int port) {
    beast::error_code ec;
    tcp::resolver resolver(*core->contexts.front());
    const auto found = resolver.resolve(
        address, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (!ec && !found.empty()) {
        const tcp::endpoint endpoint = found.begin()->endpoint();
        core->acceptor.open(endpoint.protocol(), ec);
        if (!ec) {
            core->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
            core->acceptor.bind(endpoint, ec);
        }
        if (!ec) {
            core->acceptor.listen(asio::socket_base::max_listen_connections, ec);
        }
    }
    if (ec || found.empty()) {
        beast::error_code ignored;
        // A separate error code keeps ec for the log line, and the closed acceptor makes Run()
        // return false.
        core->acceptor.close(ignored);
        LogError("cannot listen on " + address + ":" + std::to_string(port) + " (" + ec.message() +
                 "); is the address local and the port free?");
        return -1;
    }
    return core->acceptor.local_endpoint().port();
}

bool HttpServer::Run() {
    if (!core->acceptor.is_open()) {
        return false;
    }
    using Guard = asio::executor_work_guard<asio::io_context::executor_type>;
    std::vector<Guard> busy;
    std::vector<std::thread> threads;
    for (const auto& context : core->contexts) {
        // Without a guard, run() returns as soon as a context has nothing to do, and connections
        // dealt to it later would never be served.
        busy.push_back(asio::make_work_guard(*context));
    }
    // Once the threads run, the acceptor, its timer and nextContext are used on the first
    // context's thread only, so no lock guards them; closing is posted there too.
    asio::post(*core->contexts.front(), [this] { core->Accept(); });
    for (const auto& context : core->contexts) {
        threads.emplace_back([&context] { context->run(); });
    }
    {
        std::unique_lock lock(core->stopMutex);
        core->stopSignal.wait(lock, [this] { return core->stopRequested; });
    }
    // Set before the wait below, so replies written from now on close their connections instead of
    // reading another request.
    core->stopping = true;
    asio::post(*core->contexts.front(), [this] {
        beast::error_code ignored;
        core->acceptor.close(ignored);
        core->acceptRetry.cancel();
    });
    const auto giveUp = std::chrono::steady_clock::now() + kStopGrace;
    // Waits for requests handed to the handler or being refused, at most about 2 seconds in steps
    // of 5 ms. Idle connections and half-read requests are not counted and are dropped.
    while (core->inFlight > 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (const auto& context : core->contexts) {
        // stop() makes run() return in spite of the guards; handlers not yet run are destroyed
        // with the contexts, later, in the core's destructor.
        context->stop();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return true;
}

void HttpServer::Stop() {
    {
        std::lock_guard lock(core->stopMutex);
        // Changed under the lock, or Run() could check the flag, miss this change and sleep
        // through the notification.
        core->stopRequested = true;
    }
    core->stopSignal.notify_all();
}

std::size_t HttpServer::OpenConnections() const {
    return core->limiter.Open();
}

}  // namespace backoffice
