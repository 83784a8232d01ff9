#pragma once

#include <chrono>
#include <condition_variable>
#include <string_view>
#include <thread>

namespace backoffice {

// The engine's log expects one thread; the server's threads all log through these. Errors
// are written out at once.
void LogInfo(std::string_view message);
void LogError(std::string_view message);

// While alive, standard error is buffered. A few lines at a time (what a quiet server logs)
// are written out at once, as unbuffered; beyond that, within 10 ms, a writer thread of its
// own writes them out every 10 ms in one go. A write to the kernel per access line would
// have the connection threads queue for it at tens of thousands of requests a second.
class BufferedLog {
public:
    BufferedLog();
    ~BufferedLog();
    BufferedLog(const BufferedLog&) = delete;
    BufferedLog& operator=(const BufferedLog&) = delete;

    // After a line is logged, with the log's lock held.
    void Logged();

private:
    std::chrono::steady_clock::time_point windowStart;
    int linesInWindow = 0;
    bool pending = false;
    bool stopping = false;
    std::condition_variable wake;
    std::thread writer;
};

}  // namespace backoffice
