#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "backoffice/Clock.h"

namespace backofficetest {

// A clock that moves only when told to. Copies of Clock() share the time.
class FakeClock {
public:
    backoffice::Clock Clock() const {
        return [now = now] { return now->load(); };
    }
    void Advance(std::int64_t seconds) { *now += seconds; }
    std::int64_t Now() const { return *now; }

private:
    std::shared_ptr<std::atomic<std::int64_t>> now =
        std::make_shared<std::atomic<std::int64_t>>(1'700'000'000);
};

}  // namespace backofficetest
