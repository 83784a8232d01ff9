#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

// How the built-in player plays a shift.
enum class AutoPlayMode : std::int32_t {
    win = 0,       // serves every customer the meals they asked for
    mistakes = 1,  // hands customers plates they did not ask for until the level is lost
    idle = 2,      // touches nothing; the clock ends the level
};

// The modes by the names the command line and documents use.
inline constexpr std::pair<const char*, AutoPlayMode> autoPlayModeNames[] = {
    {"win", AutoPlayMode::win}, {"mistakes", AutoPlayMode::mistakes}, {"idle", AutoPlayMode::idle}};

// One of autoPlayModeNames; none for any other text.
std::optional<AutoPlayMode> ParseAutoPlayMode(std::string_view text);
