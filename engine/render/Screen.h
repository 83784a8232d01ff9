#pragma once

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
};

}  // namespace engine
