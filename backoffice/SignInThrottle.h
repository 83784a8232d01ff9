#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "backoffice/Clock.h"

namespace backoffice {

class Database;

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
    // Failures are forgotten after this long without another one (never before the longest
    // wait is over).
    std::int64_t forgetAfterSeconds = 60 * 60;
};

// The names of the three counts one attempt touches. E-mails compare without regard to case;
// both parts are cut to a bounded length so a long body cannot make long keys.
struct ThrottleKeys {
    static ThrottleKeys Of(std::string_view account, std::string_view address);

    std::string pair, address, account;
};

// Counts failed sign-ins per account and address, per address and per account. Each count has
// its free failures; past them every attempt must wait, longer after each failure.
//
// An attempt is counted before its password is checked, because checking takes tens of
// milliseconds: attempts arriving together cannot all slip under the limit.
class SignInThrottle {
public:
    virtual ~SignInThrottle() = default;

    // 0 when a sign-in may be tried now: it is counted as a failure until Succeeded(). Else the
    // seconds to wait; the attempt is not counted.
    virtual std::int64_t Begin(std::string_view account, std::string_view address) = 0;
    // The password was right: the account's failures from this address are forgotten, and the
    // attempt is taken back from the counts of the account and of the address.
    virtual void Succeeded(std::string_view account, std::string_view address) = 0;
    // True when Begin() and Succeeded() wait for the database, so they belong on a worker.
    virtual bool WaitsForDatabase() const = 0;
};

// Counts in memory for an SQLite file, which one process serves; counts in the database for
// PostgreSQL, so every process serving it counts the same failures.
std::unique_ptr<SignInThrottle> MakeSignInThrottle(Database& database, ThrottleSettings settings,
                                                   Clock clock);

}  // namespace backoffice
