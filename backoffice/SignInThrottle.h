#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "backoffice/Clock.h"

namespace backoffice {

struct ThrottleSettings {
    int maxFailuresPerAccount = 5;
    // Higher, because several waiters of one restaurant may sign in from one address.
    int maxFailuresPerAddress = 20;
    std::int64_t windowSeconds = 15 * 60;
};

// Counts failed sign-ins per account and per client address over a sliding window. Once either
// count reaches its limit, sign-ins for that account or from that address are refused until
// the oldest failure in the window is old enough. Kept in memory: a restart forgets it.
class SignInThrottle {
public:
    SignInThrottle(ThrottleSettings settings, Clock clock);

    // 0 when a sign-in may be tried now, else the seconds to wait.
    std::int64_t RetryAfter(std::string_view account, std::string_view address);
    void RecordFailure(std::string_view account, std::string_view address);
    // A correct password clears the account's failures (the address keeps its own).
    void RecordSuccess(std::string_view account);

private:
    using Failures = std::unordered_map<std::string, std::deque<std::int64_t>>;

    std::int64_t WaitFor(Failures& failures, const std::string& key, int limit, std::int64_t now);
    void Forget(Failures& failures, std::int64_t now);

    ThrottleSettings settings;
    Clock clock;
    std::mutex mutex;
    Failures byAccount;
    Failures byAddress;
};

}  // namespace backoffice
