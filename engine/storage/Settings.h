#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// Persistent player preferences: one typed value (text, float or int) per key, kept in an
// SQLite file. Every Set is durable when it returns. Problems are logged, never thrown: an
// unreadable file is moved aside and replaced, and if no file can be used at all the values
// live in memory for the session. Not thread-safe; use it from one thread.
class Settings {
public:
    explicit Settings(std::string filePath);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    void SetString(const std::string& key, const std::string& value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetFloat(const std::string& key, float value);
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    void SetInt(const std::string& key, std::int32_t value);
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const;

    // True whatever the type of the stored value.
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Runs `writes` (Set and Delete calls on this store) as one transaction: durable together
    // when Batch returns, and after a crash or a failed write either all of them are stored or
    // none (then the writes after the failed one are skipped, and the failure is logged). A
    // Batch inside another joins it. An exception from `writes` undoes them and is rethrown.
    void Batch(const std::function<void()>& writes);

    const std::string& FilePath() const;

private:
    struct Impl;
    std::string filePath;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
