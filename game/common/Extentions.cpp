#include "game/common/Extentions.h"

#include <cmath>

namespace {

// 10^38 still fits in a float; 10^39 does not.
constexpr int maxDecimalPlaces = 38;

}  // namespace

// ---- Numbers, text and lists (no scene objects) ----

float Extentions::RoundToDecimalPlaces(float number, int decimalPlaces) {
    const int places = std::clamp(decimalPlaces, 0, maxDecimalPlaces);
    // A power of ten with a non-negative exponent is already whole.
    const auto factor = static_cast<float>(std::pow(10.0, places));
    const float scaled = number * factor;
    if (!std::isfinite(scaled)) {
        return number;
    }
    return std::nearbyint(scaled) / factor;
}

std::string Extentions::AddMonoSpaceTags(std::string_view str) {
    std::string tagged = "<mspace=0.6em>";
    tagged.append(str);
    tagged.append("</mspace>");
    return tagged;
}

// ---- Scene node operations ----
