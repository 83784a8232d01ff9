#include "backoffice/MemorySignInThrottle.h"

#include <algorithm>

namespace backoffice {
namespace {

// Beyond this many keys, forgotten ones are swept out so random e-mails cannot grow memory.
constexpr std::size_t kSweepAbove = 4096;
// Beyond this many after a sweep, counts that impose no wait yet go first.
constexpr std::size_t kMostKeys = 100'000;

}  // namespace

MemorySignInThrottle::MemorySignInThrottle(ThrottleSettings settings, Clock clock)
    : settings(settings), clock(std::move(clock)) {}

std::int64_t MemorySignInThrottle::Begin(std::string_view account, std::string_view address) {
    const ThrottleKeys keys = ThrottleKeys::Of(account, address);
    std::lock_guard lock(mutex);
    const std::int64_t now = clock();
    if (failures.size() > kSweepAbove) {
        Sweep(now);
    }
    const std::int64_t wait =
        std::max({WaitFor(keys.pair, settings.freeFailuresPerAccountAndAddress, now),
                  WaitFor(keys.address, settings.freeFailuresPerAddress, now),
                  WaitFor(keys.account, settings.freeFailuresPerAccount, now)});
    if (wait > 0) {
        return wait;
    }
    for (const std::string* key : {&keys.pair, &keys.address, &keys.account}) {
        Failures& counted = failures[*key];
        ++counted.count;
        counted.lastAt = now;
    }
    return 0;
}

void MemorySignInThrottle::Succeeded(std::string_view account, std::string_view address) {
    const ThrottleKeys keys = ThrottleKeys::Of(account, address);
    std::lock_guard lock(mutex);
    failures.erase(keys.pair);
    for (const std::string* key : {&keys.address, &keys.account}) {
        const auto found = failures.find(*key);
        if (found != failures.end() && --found->second.count <= 0) {
            failures.erase(found);
        }
    }
}

std::int64_t MemorySignInThrottle::WaitFor(const std::string& key, int freeFailures,
                                           std::int64_t now) {
    const auto found = failures.find(key);
    if (found == failures.end()) {
        return 0;
    }
    const Failures& counted = found->second;
    const std::int64_t quiet = now - counted.lastAt;
    if (quiet >= settings.forgetAfterSeconds) {
        failures.erase(found);
        return 0;
    }
    if (counted.count < freeFailures) {
        return 0;
    }
    // Doubles per failure past the free ones; the shift is capped long before it could overflow.
    const int doublings = std::min(counted.count - freeFailures, 30);
    const std::int64_t wait =
        std::min(settings.longestWaitSeconds, settings.firstWaitSeconds << doublings);
    return std::max<std::int64_t>(0, wait - quiet);
}

void MemorySignInThrottle::Sweep(std::int64_t now) {
    std::erase_if(failures, [&](const auto& entry) {
        return now - entry.second.lastAt >= settings.forgetAfterSeconds;
    });
    if (failures.size() > kMostKeys) {
        // The smallest free allowance: whatever is below it imposes no wait on anyone.
        const int fewest =
            std::min({settings.freeFailuresPerAccountAndAddress, settings.freeFailuresPerAddress,
                      settings.freeFailuresPerAccount});
        std::erase_if(failures, [&](const auto& entry) { return entry.second.count < fewest; });
    }
}

}  // namespace backoffice
