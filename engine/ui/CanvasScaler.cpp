/*
 * Works out how much an overlay canvas is scaled for a given screen size. scaleFactor passes the
 * current screen to ScaleFactorFor, which checks the sizes and then applies the chosen match mode.
 * Describe opens the same settings to documents by name.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/util/Log.h"

namespace engine {

float CanvasScaler::ScaleFactorFor(glm::vec2 screenSize) const {
    // The finite checks matter because an infinite reference passes the > 0 tests and would give a
    // factor of 0.
    const bool usable = std::isfinite(referenceResolution.x) &&
                        std::isfinite(referenceResolution.y) && referenceResolution.x > 0.0f &&
                        referenceResolution.y > 0.0f && screenSize.x > 0.0f && screenSize.y > 0.0f;
    if (!usable) {
        if (!reported) {
            reported = true;
            Log::Error("CanvasScaler '" + object().name + "': reference resolution " +
                       std::to_string(referenceResolution.x) + "x" +
                       std::to_string(referenceResolution.y) + " or screen " +
                       std::to_string(screenSize.x) + "x" + std::to_string(screenSize.y) +
                       " is not a positive size; the canvas is not scaled until it is");
        }
        return 1.0f;
    }
    // Usable sizes arm the message again, so a later bad spell is logged once more.
    reported = false;
    if (screenMatchMode == ScreenMatchMode::Expand) {
        return std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
    }
    const float match =
        std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.0f;
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    // Reference 1000x1000 on a 2000x500 screen at match 0.5: the logs are 1 and -1, the blend is 0
    // and the factor 1, where averaging the ratios 2 and 0.5 would give 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float CanvasScaler::scaleFactor() const {
    return ScaleFactorFor(
        {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

namespace {
constexpr std::pair<const char*, ScreenMatchMode> screenMatchModes[] = {
    {"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
    {"Expand", ScreenMatchMode::Expand}};
}  // namespace

void CanvasScaler::Describe(ComponentType<CanvasScaler>& type) {
    type.Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Enum("screenMatchMode", &CanvasScaler::screenMatchMode, screenMatchModes)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

}  // namespace engine
