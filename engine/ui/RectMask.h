#pragma once

#include "engine/core/Component.h"

namespace engine {

// Clips the graphics below its object (not its own) to its RectTransform's rectangle, as a
// scroll view's viewport needs: what lies outside is neither drawn nor hit. Nested masks clip
// to the overlap of their rectangles (in canvas pixels, so a rotated mask clips to its bounding
// box).
class RectMask : public Component {};

}  // namespace engine
