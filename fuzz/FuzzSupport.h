#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "engine/util/Log.h"

// What every fuzz target shares: the input as text or bytes, a quiet log, and invariant checks
// that stop the run the way a sanitizer report does.
namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::span<const std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) {
    return {data, size};
}

// Parsers log every bad input they meet; millions of runs must not flood the terminal.
inline void QuietLog() {
    static const bool quiet = [] {
        engine::Log::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
}

// A broken invariant aborts, so libFuzzer keeps the input as a crash and a replay fails.
inline void Check(bool holds, std::string_view what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz invariant broken: %.*s\n", static_cast<int>(what.size()),
                     what.data());
        std::abort();
    }
}

}  // namespace fuzz
