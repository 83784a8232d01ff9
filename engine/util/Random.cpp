#include "engine/util/Random.h"

namespace engine {

std::mt19937& Random::Engine() {
    static std::mt19937 generator(12345u);
    return generator;
}

void Random::InitState(std::uint32_t seed) {
    Engine().seed(seed);
}

float Random::Value() {
    // Dividing by the generator's maximum makes 1.0 reachable, as the closed range asks.
    const auto raw = Engine()();
    return static_cast<float>(static_cast<double>(raw) / static_cast<double>(std::mt19937::max()));
}

float Random::Range(float a, float b) {
    return a + (b - a) * Value();
}

int Random::Range(int a, int b) {
    if (b <= a) {
        return a;
    }
    std::uniform_int_distribution<long long> pick(a, static_cast<long long>(b) - 1);
    return static_cast<int>(pick(Engine()));
}

}  // namespace engine
