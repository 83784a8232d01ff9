#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace backofficetest {

// A plain TCP connection to a local port, for what no HTTP client sends: a header a line at a
// time, a body announced and never sent. The source address may be any of 127.0.0.0/8, so a
// test can be several clients.
class RawConnection {
public:
    explicit RawConnection(int port, const std::string& sourceAddress = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return fd >= 0; }
    // False once the connection is closed or reset.
    bool Send(std::string_view bytes);
    // Everything that arrives until the other side closes, or until `wait` passes without a
    // byte; Closed() says which it was.
    std::string ReadUntilClosed(std::chrono::milliseconds wait);
    // Reads until `text` has arrived, the other side closes, or `wait` passes without a byte.
    std::string ReadUntil(std::string_view text, std::chrono::milliseconds wait);
    // Whether the other side has closed, waiting at most `wait` for it.
    bool ClosedWithin(std::chrono::milliseconds wait);
    bool Closed() const { return closed; }
    void Close();

private:
    int fd = -1;
    bool closed = false;
};

}  // namespace backofficetest
