#pragma once

#include "backoffice/SignInThrottle.h"

namespace backoffice {

// The counts in a PostgreSQL table that every process serving the database shares, so a
// guesser spread over several instances gets no more attempts than at one. Each attempt is one
// round trip: a function in the database takes a lock of its own, forgets what has expired,
// and reads and counts the three keys, so attempts at any instance are counted one at a time.
class SharedSignInThrottle final : public SignInThrottle {
public:
    // Makes the table and the function when missing.
    SharedSignInThrottle(Database& database, ThrottleSettings settings, Clock clock);

    std::int64_t Begin(std::string_view account, std::string_view address) override;
    void Succeeded(std::string_view account, std::string_view address) override;
    bool WaitsForDatabase() const override { return true; }

private:
    Database& database;
    ThrottleSettings settings;
    Clock clock;
};

}  // namespace backoffice
