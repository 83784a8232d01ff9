#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

// The platform log. Entries go to standard error and, when set, to a log file.
// Tests open a LogCapture to read what was written.
class Log {
public:
    static void Info(std::string_view message);
    static void Error(std::string_view message);

    // Appends every entry to `path` as well; an empty path stops writing to a file.
    // Returns false (and logs why) when the file cannot be opened.
    static bool SetFile(const std::string& path);
    // Standard error output can be silenced, e.g. by tests that provoke many errors.
    static void SetEchoToStderr(bool echo);

private:
    static void Write(LogLevel level, std::string_view message);
};

// Collects every entry logged while it is alive (nested captures each see all entries).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries; }
    bool Contains(std::string_view fragment) const;
    bool ContainsError(std::string_view fragment) const;
    void Clear() { entries.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> entries;
};

}  // namespace engine
