#pragma once

#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>

namespace backoffice {

// The engine's log expects one thread; the server's threads all log through these. Errors
// are flushed at once.
void LogInfo(std::string_view message);
void LogError(std::string_view message);

// While alive, standard error is buffered and flushed every few milliseconds by a thread of
// its own: an access line per request would otherwise cost a write to the kernel each, and
// at tens of thousands of requests a second the threads would queue for it.
class BufferedLog {
public:
    BufferedLog();
    ~BufferedLog();
    BufferedLog(const BufferedLog&) = delete;
    BufferedLog& operator=(const BufferedLog&) = delete;

private:
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread flusher;
};

}  // namespace backoffice
