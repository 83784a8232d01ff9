#pragma once

#include <cstdint>

namespace engine {

// Clocks of the running Engine. Game time is scaled by timeScale (0 while paused); the
// unscaled clocks follow real (or, headless, fixed-step) time.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    // Game time of the last fixed step (fixed steps are fixedDeltaTime apart, scaled).
    static float fixedTime();
    static float fixedDeltaTime() { return 0.02f; }
    static float timeScale();
    static void SetTimeScale(float scale);
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static std::uint64_t frameCount();
};

// Asks the frame loop to stop after the current frame.
class Application {
public:
    static void Quit();
};

}  // namespace engine
