/*
 * Matches whole names, case included: "win" gives a mode, "Win" gives none.
 */
#include "game/shift/autoplay/AutoPlayMode.h"

std::optional<AutoPlayMode> ParseAutoPlayMode(std::string_view text) {
    for (const auto& [name, mode] : autoPlayModeNames) {
        if (text == name) {
            return mode;
        }
    }
    return std::nullopt;
}
