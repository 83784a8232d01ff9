#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace backoffice {

// Seconds since the Unix epoch. Injected wherever expiry is decided, so tests can move time.
using Clock = std::function<std::int64_t()>;

inline std::int64_t SystemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace backoffice
