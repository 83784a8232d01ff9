/*
 * Sends each log entry to up to three places: standard error, an optional file and every live
 * LogCapture. Info and Error both go through Write, which reads one shared state that SetFile,
 * SetEchoToStderr and the captures' constructors and destructors change. Nothing here locks that
 * state.
 */
#include "engine/util/Log.h"

#include <algorithm>
#include <fstream>
#include <memory>

namespace engine {
namespace {

struct LogState {
    std::vector<LogCapture*> captures;
    std::unique_ptr<std::ofstream> file;
    bool echo = true;
};

LogState& State() {
    // Built on first use, so logging works even while other static objects are still being
    // constructed.
    static LogState state;
    return state;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    const char* tag = level == LogLevel::Info ? "info" : "error";
    if (state.echo) {
        // A string_view need not end in a NUL, so the length is passed as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
    }
    if (state.file) {
        *state.file << '[' << tag << "] " << message << '\n';
        // Flushed per entry, so entries already written survive a crash.
        state.file->flush();
    }
    for (LogCapture* capture : state.captures) {
        capture->entries.push_back({level, std::string(message)});
    }
}

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

bool Log::SetFile(const std::string& path) {
    LogState& state = State();
    // The old file is closed first; if the new one fails to open, file logging stays off and the
    // error below reaches only standard error and the captures.
    state.file.reset();
    if (path.empty()) {
        return true;
    }
    auto file = std::make_unique<std::ofstream>(path, std::ios::app);
    if (!*file) {
        Error("cannot open log file " + path + "; check that its folder exists and is writable");
        return false;
    }
    state.file = std::move(file);
    return true;
}

void Log::SetEchoToStderr(bool echo) {
    State().echo = echo;
}

LogCapture::LogCapture() {
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    // Removed by address, so captures may end in any order.
    std::erase(State().captures, this);
}

bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(entries.begin(), entries.end(), [&](const LogEntry& e) {
        return e.message.find(fragment) != std::string::npos;
    });
}

bool LogCapture::ContainsError(std::string_view fragment) const {
    return std::any_of(entries.begin(), entries.end(), [&](const LogEntry& e) {
        return e.level == LogLevel::Error && e.message.find(fragment) != std::string::npos;
    });
}

}  // namespace engine
