#pragma once

#include <cstdint>

// How a level ended; stored and reported as a 32-bit integer. Only customersServed is a win.
enum class EndGameReason : std::int32_t {
    timeOver = 0,
    tooManyMistakes = 1,
    Restart = 2,
    customersServed = 3,
};
