/*
 * Passes the log lines of many threads to the engine's log one at a time and decides when standard
 * error is flushed. One mutex guards the engine call, the pointer to the live BufferedLog and that
 * object's counters. While one lives, LogInfo tells it of each line, and it either flushes on the
 * spot or leaves that to its writer thread.
 */
#include "backoffice/ServerLog.h"

#include <cstdio>
#include <mutex>

#include "engine/util/Log.h"

namespace backoffice {
namespace {

constexpr auto kWindow = std::chrono::milliseconds(10);
constexpr int kPromptLinesPerWindow = 64;

std::mutex logMutex;
char logBuffer[64 * 1024];
BufferedLog* buffering = nullptr;  // guarded by logMutex

}  // namespace

void LogInfo(std::string_view message) {
    std::lock_guard lock(logMutex);
    engine::Log::Info(message);
    if (buffering != nullptr) {
        buffering->Logged();
    }
}

void LogError(std::string_view message) {
    std::lock_guard lock(logMutex);
    engine::Log::Error(message);
    std::fflush(stderr);
}

BufferedLog::BufferedLog() {
    std::lock_guard lock(logMutex);
    std::fflush(stderr);
    std::setvbuf(stderr, logBuffer, _IOFBF, sizeof logBuffer);
    buffering = this;
    writer = std::thread([this] {
        std::unique_lock lock(logMutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || pending; });
            // Gathers the lines of one window into one write.
            wake.wait_for(lock, kWindow, [this] { return stopping; });
            pending = false;
            std::fflush(stderr);
            if (stopping) {
                return;
            }
        }
    });
}

BufferedLog::~BufferedLog() {
    {
        // The lock is let go before the join, since the writer needs it to wake, flush and return.
        std::lock_guard lock(logMutex);
        stopping = true;
    }
    wake.notify_all();
    writer.join();
    std::lock_guard lock(logMutex);
    buffering = nullptr;
    std::fflush(stderr);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

void BufferedLog::Logged() {
    const auto now = std::chrono::steady_clock::now();
    if (now - windowStart >= kWindow) {
        windowStart = now;
        linesInWindow = 0;
    }
    if (++linesInWindow <= kPromptLinesPerWindow) {
        std::fflush(stderr);
    } else if (!pending) {
        pending = true;
        wake.notify_one();
    }
}

}  // namespace backoffice
