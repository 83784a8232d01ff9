/*
 * Checks the GameMath functions for mapping between ranges, clamping to 0..1 and easing along a
 * sine curve. Tables cover the ordinary values and the edges, and each row's name goes into the
 * failure trace. The common rule is that results stay within the target range, and that NaN given
 * to Map or Clamp01 comes out as the range's start.
 */
#include "game/common/GameMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

struct MapCase {
    const char* name;
    // Either range may run downwards, and the source range may have no width; its start then
    // decides the result.
    float value, fromMin, fromMax, toMin, toMax;
    float expected;
};

// The value's share of the source range is applied to the target range: 12.5 in 10..20 is a
// quarter, giving 125 in 100..200. For 2 in 10..0 the share is (2 - 10) / (0 - 10) = 0.8.
const MapCase mapCases[] = {
    {"middle", 5, 0, 10, 0, 100, 50},
    {"source start gives target start", 0, 0, 10, 0, 100, 0},
    {"source end gives target end", 10, 0, 10, 0, 100, 100},
    {"below range gives nearer end", -5, 0, 10, 0, 100, 0},
    {"above range gives nearer end", 15, 0, 10, 0, 100, 100},
    {"offset ranges", 15, 10, 20, -1, 1, 0},
    {"quarter into offset target", 12.5f, 10, 20, 100, 200, 125},
    {"inverted source maps in reverse", 2, 10, 0, 0, 1, 0.8f},
    {"inverted source, past its start", 12, 10, 0, 0, 1, 0},
    {"inverted source, past its end", -1, 10, 0, 0, 1, 1},
    {"inverted target", 2.5f, 0, 10, 10, 0, 7.5f},
    {"inverted target, above range", 20, 0, 10, 10, 0, 0},
    {"zero-width source at its point", 5, 5, 5, 2, 3, 2},
    {"zero-width source, value above", 6, 5, 5, 2, 3, 2},
    {"zero-width source, value below", 4, 5, 5, 2, 3, 2},
    {"NaN value gives target start", nan, 0, 10, 2, 3, 2},
};

TEST(GameMathTest, MapTable) {
    for (const MapCase& c : mapCases) {
        SCOPED_TRACE(c.name);
        const float result = GameMath::Map(c.value, c.fromMin, c.fromMax, c.toMin, c.toMax);
        // A zero-width source would make the share 0 / 0 if it were divided out, so NaN is ruled
        // out by name before the value is compared.
        EXPECT_FALSE(std::isnan(result));
        EXPECT_FLOAT_EQ(result, c.expected);
    }
}

struct Clamp01Case {
    const char* name;
    float value;
    float expected;
};

const Clamp01Case clamp01Cases[] = {
    {"inside", 0.25f, 0.25f},
    {"zero", 0, 0},
    {"one", 1, 1},
    {"below", -3, 0},
    {"above", 7, 1},
    {"NaN", nan, 0},
    {"infinity", std::numeric_limits<float>::infinity(), 1},
};

TEST(GameMathTest, Clamp01Table) {
    for (const Clamp01Case& c : clamp01Cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(GameMath::Clamp01(c.value), c.expected);
    }
}

struct LerpCase {
    const char* name;
    float time;
    float expected;
};

const LerpCase lerpCases[] = {
    {"start", 0, 0},
    {"end", 1, 1},
    {"half way is sin(pi/4)", 0.5f, 0.70710677f},
    {"one third is sin(pi/6)", 1.0f / 3.0f, 0.5f},
    {"before start", -1, 0},
    {"after end", 2, 1},
};

TEST(GameMathTest, NormalizedSmoothLerpTable) {
    for (const LerpCase& c : lerpCases) {
        SCOPED_TRACE(c.name);
        // The curve is sin(time * pi / 2), so a third gives sin(pi/6) = 0.5. The tolerance allows
        // for rounding in the sine.
        EXPECT_NEAR(GameMath::NormalizedSmoothLerp(c.time), c.expected, 1e-6f);
    }
}

TEST(GameMathTest, NormalizedSmoothLerpRisesWithinUnitRange) {
    float previous = GameMath::NormalizedSmoothLerp(0);
    for (int i = 1; i <= 100; ++i) {
        const float current = GameMath::NormalizedSmoothLerp(static_cast<float>(i) / 100.0f);
        // Strict growth can be asked for even at the flat end: the last step, from 0.99 to 1,
        // still adds about 0.00012, far more than float spacing near 1.
        EXPECT_GT(current, previous) << "at step " << i;
        EXPECT_LE(current, 1.0f) << "at step " << i;
        previous = current;
    }
}

TEST(GameMathTest, MicroInfinityIsLaterThanAnySession) {
    // Whole numbers of this size are exact in float, so plain equality is enough.
    EXPECT_EQ(GameMath::microInfinity, 999999.0f);
}

}  // namespace
