#pragma once

#include <string>

#include <glm/glm.hpp>

// Stateless helpers for the game's user interface: formatting, pointer positions.
class HelperFunctions {
public:
    // Formats seconds as "MM:SS" for the countdown clock: the fraction is cut off, minutes are not
    // capped ("100:00" for 6000). Negative times and NaN show "00:00" (the clock never counts
    // below zero); huge values and infinity are capped before converting, so nothing overflows.
    static std::string GetTimeString(float time);

    // The mouse's pixel position over the screen's size in pixels.
    static glm::vec2 MouseNormalizedPosition();
};
