#include "backoffice/ServerLog.h"

#include <chrono>
#include <cstdio>

#include "engine/util/Log.h"

namespace backoffice {
namespace {

constexpr auto kFlushEvery = std::chrono::milliseconds(100);

std::mutex logMutex;
char logBuffer[64 * 1024];

}  // namespace

void LogInfo(std::string_view message) {
    std::lock_guard lock(logMutex);
    engine::Log::Info(message);
}

void LogError(std::string_view message) {
    std::lock_guard lock(logMutex);
    engine::Log::Error(message);
    std::fflush(stderr);
}

BufferedLog::BufferedLog() {
    {
        std::lock_guard lock(logMutex);
        std::fflush(stderr);
        std::setvbuf(stderr, logBuffer, _IOFBF, sizeof logBuffer);
    }
    flusher = std::thread([this] {
        std::unique_lock lock(mutex);
        while (!wake.wait_for(lock, kFlushEvery, [this] { return stopping; })) {
            std::lock_guard log(logMutex);
            std::fflush(stderr);
        }
    });
}

BufferedLog::~BufferedLog() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    flusher.join();
    std::lock_guard lock(logMutex);
    std::fflush(stderr);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

}  // namespace backoffice
