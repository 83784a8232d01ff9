#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "backoffice/Clock.h"

namespace backoffice {

struct ThrottleSettings {
    // Failures allowed before waits begin: for one account from one address; from one address
    // for any accounts (higher, since the waiters of a restaurant share an address); for one
    // account from all addresses together (higher again, so a guesser elsewhere cannot keep
    // the owner out, yet many guessing addresses are slowed as well).
    int freeFailuresPerAccountAndAddress = 5;
    int freeFailuresPerAddress = 20;
    int freeFailuresPerAccount = 50;
    // The first wait, doubled with every further failure up to the longest.
    std::int64_t firstWaitSeconds = 60;
    std::int64_t longestWaitSeconds = 15 * 60;
    // Failures are forgotten after this long without another one.
    std::int64_t forgetAfterSeconds = 60 * 60;
};

// Counts failed sign-ins per account and address, per address and per account. Each count has
// its free failures; past them every attempt must wait, longer after each failure. Kept in
// memory: a restart forgets it.
//
// An attempt is counted before its password is checked, because checking takes tens of
// milliseconds: attempts arriving together cannot all slip under the limit.
class SignInThrottle {
public:
    SignInThrottle(ThrottleSettings settings, Clock clock);

    // 0 when a sign-in may be tried now: it is counted as a failure until Succeeded(). Else the
    // seconds to wait; the attempt is not counted.
    std::int64_t Begin(std::string_view account, std::string_view address);
    // The password was right: the account's failures from this address are forgotten, and the
    // attempt is taken back from the counts of the account and of the address.
    void Succeeded(std::string_view account, std::string_view address);

private:
    struct Failures {
        int count = 0;
        std::int64_t lastAt = 0;
    };
    struct Keys {
        std::string pair, address, account;
    };

    static Keys KeysOf(std::string_view account, std::string_view address);
    std::int64_t WaitFor(const std::string& key, int freeFailures, std::int64_t now);
    void Sweep(std::int64_t now);

    ThrottleSettings settings;
    Clock clock;
    std::mutex mutex;
    std::unordered_map<std::string, Failures> failures;
};

}  // namespace backoffice
