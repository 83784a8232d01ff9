#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Screen.h"

namespace engine {

template <class T>
class ComponentType;

// How the scale factor follows the screen.
enum class ScreenMatchMode {
    // Blends, on a log scale, the width ratio (match 0) and the height ratio (match 1):
    // 2^lerp(log2(screen w / reference w), log2(screen h / reference h), match).
    MatchWidthOrHeight,
    // The smaller of the two ratios: the whole reference size fits inside any screen, and the
    // canvas grows past it along the other axis.
    Expand,
};

// Scales an overlay Canvas on its object with the screen, from a reference resolution.
class CanvasScaler : public Component {
public:
    // What documents may set on it, call and wire.
    static void Describe(ComponentType<CanvasScaler>& type);

    glm::vec2 referenceResolution{static_cast<float>(Screen::designWidth),
                                  static_cast<float>(Screen::designHeight)};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // 0-1, for MatchWidthOrHeight

    // For a screen of this size; a reference resolution that is not positive is reported once
    // and the factor is 1; a match outside 0-1 is clamped.
    float ScaleFactorFor(glm::vec2 screenSize) const;
    // For the current screen.
    float scaleFactor() const;

private:
    mutable bool reported = false;
};

}  // namespace engine
