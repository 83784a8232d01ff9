#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one process-wide random source; seeded by --seed so headless runs repeat exactly.
class Random {
public:
    static void InitState(std::uint32_t seed);
    // Uniform in [a, b]: both ends can come out.
    static float Range(float a, float b);
    // Uniform in [a, b): b never comes out; a when b <= a.
    static int Range(int a, int b);
    // Uniform in [0, 1], both ends included.
    static float Value();

private:
    static std::mt19937& Engine();
};

}  // namespace engine
