#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace nettest {

// What the server saw of one request.
struct SeenRequest {
    std::string method;
    std::string path;
    httplib::Headers headers;
    std::string body;

    std::size_t HeaderCount(const std::string& name) const { return headers.count(name); }
    std::string Header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

// A cpp-httplib server on 127.0.0.1 at a free port, serving from its own threads. Routes are
// added to `http` before Start(); every request it answers is recorded.
template <class ServerType = httplib::Server>
class BasicLocalServer {
public:
    template <class... Args>
    explicit BasicLocalServer(Args&&... args) : http(std::forward<Args>(args)...) {
        http.set_tcp_nodelay(true);
        // Runs after the body has been read and before the reply goes out, so a client that
        // has its reply can read the record.
        http.set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard lock(mutex);
            last = {req.method, req.path, req.headers, req.body};
            ++seen;
        });
    }
    ~BasicLocalServer() {
        if (thread.joinable()) {
            http.stop();
            thread.join();
        }
    }

    void Start() {
        port = http.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { http.listen_after_bind(); });
        // stop() is lost on a server that has not begun listening, and join() would hang.
        for (int i = 0; i < 5000 && !http.is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(http.is_running());
    }

    std::string Authority() const { return "127.0.0.1:" + std::to_string(port); }
    std::string Url(const std::string& path, const std::string& scheme = "http") const {
        return scheme + "://" + Authority() + path;
    }
    SeenRequest Last() const {
        std::lock_guard lock(mutex);
        return last;
    }
    int SeenCount() const {
        std::lock_guard lock(mutex);
        return seen;
    }

    ServerType http;

private:
    int port = 0;
    std::thread thread;
    mutable std::mutex mutex;
    SeenRequest last;
    int seen = 0;
};

using LocalServer = BasicLocalServer<>;

inline sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

inline int PortOf(int socket) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// A port that nothing listens on: connecting to it is refused.
inline int UnusedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int port = PortOf(s);
    ::close(s);
    return port;
}

// Listens but never answers: the kernel completes each connection, and the request sits
// unread in the backlog until a test accepts it.
class StalledServer {
public:
    StalledServer() {
        socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(socket, 16);
        port = PortOf(socket);
    }
    ~StalledServer() { ::close(socket); }
    StalledServer(const StalledServer&) = delete;
    StalledServer& operator=(const StalledServer&) = delete;

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // Accepts the oldest connection and reads it to the end: true once the client has closed
    // it. Gives up (false) after `seconds` so that a client that never closes cannot hang.
    bool ClientClosesConnection(int seconds = 10) {
        pollfd waiting{socket, POLLIN, 0};
        if (::poll(&waiting, 1, seconds * 1000) != 1) {
            return false;
        }
        const int connection = ::accept(socket, nullptr, nullptr);
        bool closed = false;
        char buffer[4096];
        pollfd reading{connection, POLLIN, 0};
        while (!closed && ::poll(&reading, 1, seconds * 1000) == 1) {
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            closed = n <= 0;
        }
        ::close(connection);
        return closed;
    }

    // Accepts the oldest connection and returns what the client sent up to the end of the
    // request head, then closes the connection; empty after `seconds` without a whole head.
    std::string ReceiveRequestHead(int seconds = 10) {
        pollfd waiting{socket, POLLIN, 0};
        if (::poll(&waiting, 1, seconds * 1000) != 1) {
            return {};
        }
        const int connection = ::accept(socket, nullptr, nullptr);
        std::string head;
        char buffer[4096];
        pollfd reading{connection, POLLIN, 0};
        while (head.find("\r\n\r\n") == std::string::npos &&
               ::poll(&reading, 1, seconds * 1000) == 1) {
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            head.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(connection);
        return head.find("\r\n\r\n") == std::string::npos ? std::string() : head;
    }

private:
    int socket = -1;
    int port = 0;
};

}  // namespace nettest
