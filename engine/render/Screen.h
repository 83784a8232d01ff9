#pragma once

#include <glm/vec2.hpp>

namespace engine {

// The size of the surface the game draws on, in pixels. Until a window reports its size this
// is the portrait design size; every Engine starts again from it.
class Screen {
public:
    static constexpr int designWidth = 1080;
    static constexpr int designHeight = 1920;

    static int width();
    static int height();
    // Sizes below one pixel are refused (logged) and the current size is kept.
    static void SetResolution(int width, int height);

    // The design screen fitted whole inside the current one: scaled by the smaller of the two
    // ratios and centred, so a landscape or narrow window letterboxes it rather than cropping.
    static float DesignFitScale();
    // A point in design pixels ((0, 0) at the bottom left) in pixels of the current screen.
    static glm::vec2 DesignToScreen(glm::vec2 design);
};

}  // namespace engine
