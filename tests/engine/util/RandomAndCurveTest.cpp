/*
 * Tests the random number functions and the animation curve. The random tests set the seed first,
 * because the generator is reached through static calls that share one state. The curve tests
 * compare single evaluations with values worked out by hand, covering times outside the keys,
 * curves with too few keys for a segment, wrap modes and keys added out of order.
 */
#include <cmath>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "engine/util/AnimationCurve.h"
#include "engine/util/Random.h"

using engine::AnimationCurve;
using engine::Random;

namespace {

// With 2000 draws from four values, missing one is practically impossible, and the fixed seed
// gives the same draws on each run.
TEST(RandomTest, IntegerRangeExcludesTheUpperEndAndFloatRangeStaysInside) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        seen.insert(v);
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(seen.size(), 4u);
    // When both ends are equal the result is that value, even for integers, where the upper end is
    // otherwise left out.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST(RandomTest, SameSeedSameSequence) {
    Random::InitState(99);
    const float a = Random::Value();
    const int b = Random::Range(0, 1000);
    Random::InitState(99);
    // The calls repeat the kinds and the order used after the first seeding, as each draw moves
    // the shared state on.
    EXPECT_EQ(Random::Value(), a);
    EXPECT_EQ(Random::Range(0, 1000), b);
}

TEST(AnimationCurveTest, HermiteSegmentsWithTangents) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        float t;
        float expected;
    };
    // A key is time, value, incoming tangent, outgoing tangent. Easing has zero tangents, which
    // gives 3t² - 2t³: at 0.1 that is 0.03 - 0.002 = 0.028. An infinite outgoing tangent holds the
    // left value up to the next key, so 0.9 still gives 1. In the three-key case both tangents of
    // the second segment are -1, a straight line from 1 to 0, hence 0.5 halfway.
    const Case cases[] = {
        {"linear midpoint", AnimationCurve::Linear(0, 0, 2, 4), 1.0f, 2.0f},
        {"linear end", AnimationCurve::Linear(0, 0, 2, 4), 2.0f, 4.0f},
        {"ease midpoint is half", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease starts slowly", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.1f, 0.028f},
        {"clamped before", AnimationCurve::Linear(0, 1, 1, 3), -5.0f, 1.0f},
        {"clamped after", AnimationCurve::Linear(0, 1, 1, 3), 9.0f, 3.0f},
        {"empty curve", AnimationCurve(), 0.3f, 0.0f},
        {"single key", AnimationCurve({{0.5f, 7.0f, 0, 0}}), 3.0f, 7.0f},
        {"step tangent",
         AnimationCurve({{0, 1, 0, std::numeric_limits<float>::infinity()}, {1, 5, 0, 0}}), 0.9f,
         1.0f},
        {"three keys, second segment", AnimationCurve({{0, 0, 0, 1}, {1, 1, 1, -1}, {2, 0, -1, 0}}),
         1.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-4f);
    }
}

TEST(AnimationCurveTest, WrapModesRepeatTheKeyRange) {
    AnimationCurve loop = AnimationCurve::Linear(0, 0, 1, 1);
    loop.postWrapMode = AnimationCurve::WrapMode::Loop;
    loop.preWrapMode = AnimationCurve::WrapMode::Loop;
    // The keys span 0 to 1, so 2.25 loops to 0.25, and -0.25 comes in from the far end as 0.75.
    EXPECT_NEAR(loop.Evaluate(2.25f), 0.25f, 1e-5f);
    EXPECT_NEAR(loop.Evaluate(-0.25f), 0.75f, 1e-5f);
    AnimationCurve pingPong = AnimationCurve::Linear(0, 0, 1, 1);
    pingPong.postWrapMode = AnimationCurve::WrapMode::PingPong;
    // Odd repeats run backwards: 1.25 is read at 2 - 1.25 = 0.75, while 2.25 is on a forward pass
    // again and is read at 0.25.
    EXPECT_NEAR(pingPong.Evaluate(1.25f), 0.75f, 1e-5f);
    EXPECT_NEAR(pingPong.Evaluate(2.25f), 0.25f, 1e-5f);
    EXPECT_FALSE(std::isnan(pingPong.Evaluate(std::numeric_limits<float>::quiet_NaN())));
}

TEST(AnimationCurveTest, AddKeyKeepsKeysSorted) {
    AnimationCurve c;
    c.AddKey({1, 10, 0, 0});
    c.AddKey({0, 0, 0, 0});
    c.AddKey({0.5f, 5, 0, 0});
    ASSERT_EQ(c.keys().size(), 3u);
    EXPECT_EQ(c.keys()[0].time, 0.0f);
    EXPECT_EQ(c.keys()[2].time, 1.0f);
    EXPECT_NEAR(c.Evaluate(0.5f), 5.0f, 1e-5f);
}

}  // namespace
