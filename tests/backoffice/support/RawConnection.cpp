#include "backoffice/support/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace backofficetest {

RawConnection::RawConnection(int port, const std::string& sourceAddress) {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, sourceAddress.c_str(), &source.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        Close();
    }
}

RawConnection::~RawConnection() {
    Close();
}

bool RawConnection::Send(std::string_view bytes) {
    while (fd >= 0 && !bytes.empty()) {
        // Without MSG_NOSIGNAL, writing to a connection the other side has closed would raise
        // SIGPIPE and end the test process.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return fd >= 0;
}

std::string RawConnection::ReadUntil(std::string_view text, std::chrono::milliseconds wait) {
    std::string received;
    while (fd >= 0 && !closed && (text.empty() || received.find(text) == std::string::npos)) {
        pollfd readable{fd, POLLIN, 0};
        // The wait starts afresh for each chunk, so it limits silence and not the total time.
        if (::poll(&readable, 1, static_cast<int>(wait.count())) != 1) {
            break;
        }
        char chunk[16 * 1024];
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        // 0 is an orderly close and -1 an error such as a reset; both count as closed.
        if (got <= 0) {
            closed = true;
            break;
        }
        received.append(chunk, static_cast<std::size_t>(got));
    }
    return received;
}

std::string RawConnection::ReadUntilClosed(std::chrono::milliseconds wait) {
    return ReadUntil({}, wait);
}

bool RawConnection::ClosedWithin(std::chrono::milliseconds wait) {
    ReadUntilClosed(wait);
    return closed;
}

void RawConnection::Close() {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace backofficetest
