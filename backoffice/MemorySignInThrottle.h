#pragma once

#include <mutex>
#include <unordered_map>

#include "backoffice/SignInThrottle.h"

namespace backoffice {

// The counts in this process's memory: a restart forgets them, and another process serving
// the same database keeps its own.
class MemorySignInThrottle final : public SignInThrottle {
public:
    MemorySignInThrottle(ThrottleSettings settings, Clock clock);

    std::int64_t Begin(std::string_view account, std::string_view address) override;
    void Succeeded(std::string_view account, std::string_view address) override;
    bool WaitsForDatabase() const override { return false; }

private:
    struct Failures {
        int count = 0;
        std::int64_t lastAt = 0;
    };

    std::int64_t WaitFor(const std::string& key, int freeFailures, std::int64_t now);
    void Sweep(std::int64_t now);

    ThrottleSettings settings;
    Clock clock;
    std::mutex mutex;
    std::unordered_map<std::string, Failures> failures;
};

}  // namespace backoffice
