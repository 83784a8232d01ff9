/*
 * Checks Bound1D, an interval of two floats: its shape, its relations to points and other
 * intervals, random points, splitting, and conversion between a node's space and the world. Tables
 * of cases run through loops that name the current row with SCOPED_TRACE, and intervals are
 * compared through SameBound or SameBounds within a small tolerance. Many tables include inverted
 * intervals, with min above max, because these are kept as they are and the operations must still
 * give the listed results. Only the random, logging and space tests depend on engine state.
 */
#include "game/common/Bound1D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "support/EngineFixture.h"

namespace {

// Formats intervals for failure messages and traces, for example "[(0, 2), (3, 10)]", and "[]" for
// an empty list.
std::string Describe(const std::vector<Bound1D>& bounds) {
    std::ostringstream out;
    out << '[';
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        out << (i ? ", " : "") << '(' << bounds[i].min << ", " << bounds[i].max << ')';
    }
    out << ']';
    return out.str();
}

::testing::AssertionResult SameBounds(const std::vector<Bound1D>& actual,
                                      const std::vector<Bound1D>& expected) {
    // The tolerance is absolute, so it suits the small magnitudes used here. A NaN end is never
    // close to anything, since the comparison is then false.
    const auto close = [](float a, float b) { return std::fabs(a - b) <= 1e-5f; };
    // The sizes are compared first, so the loop can index both lists; it stops at the first pair
    // that differs. Order matters: the same intervals in another order are not equal.
    bool same = actual.size() == expected.size();
    for (std::size_t i = 0; same && i < actual.size(); ++i) {
        same = close(actual[i].min, expected[i].min) && close(actual[i].max, expected[i].max);
    }
    if (same) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got " << Describe(actual) << ", expected " << Describe(expected);
}

::testing::AssertionResult SameBound(Bound1D actual, Bound1D expected) {
    return SameBounds({actual}, {expected});
}

// ---- Construction and shape ----

TEST(Bound1DTest, DefaultIsZero) {
    EXPECT_TRUE(SameBound(Bound1D(), Bound1D(0, 0)));
}

TEST(Bound1DTest, KeepsMinAndMaxAsGivenEvenWhenInverted) {
    // The constructor does not swap the ends. The inverted rows in later tables depend on this.
    const Bound1D b(5, 1);
    EXPECT_EQ(b.min, 5);
    EXPECT_EQ(b.max, 1);
}

struct EnclosingCase {
    const char* name;
    std::vector<Bound1D> bounds;
    Bound1D expected;
};

TEST(Bound1DTest, EnclosingTable) {
    // The "far from zero" row would give {0, 13} if the search started from 0 instead of from the
    // first interval. In the inverted row the ends are taken separately: min(5, 2) = 2 and max(1,
    // 3) = 3.
    const EnclosingCase cases[] = {
        {"empty", {}, {0, 0}},
        {"single", {{3, 4}}, {3, 4}},
        {"apart", {{3, 4}, {-2, 1}, {7, 9}}, {-2, 9}},
        {"nested", {{0, 10}, {2, 3}}, {0, 10}},
        {"far from zero", {{10, 11}, {12, 13}}, {10, 13}},
        {"inverted pieces: min of mins, max of maxes", {{5, 1}, {2, 3}}, {2, 3}},
    };
    for (const EnclosingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SameBound(Bound1D(c.bounds), c.expected));
    }
}

struct ShapeCase {
    Bound1D b;
    float width;
    float center;
};

TEST(Bound1DTest, WidthAndCenterTable) {
    // Width is max - min with its sign, so {5, 1} has width -4, while its centre is still (5 + 1)
    // / 2 = 3.
    const ShapeCase cases[] = {
        {{0, 10}, 10, 5}, {{-3, -1}, 2, -2}, {{4, 4}, 0, 4}, {{5, 1}, -4, 3}};
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(Describe({c.b}));
        EXPECT_FLOAT_EQ(c.b.width(), c.width);
        EXPECT_FLOAT_EQ(c.b.center(), c.center);
    }
}

// Shared by three tables: value is the new width in two of them and the new centre in the other.
struct SetCase {
    Bound1D start;
    float value;
    Bound1D expected;
};

TEST(Bound1DTest, SetWidthKeepsCenter) {
    // The centre of {0, 10} is 5, so width 4 gives 5 - 2 and 5 + 2. A negative width is accepted
    // and inverts the interval: -2 gives {6, 4}.
    const SetCase cases[] = {
        {{0, 10}, 4, {3, 7}},  {{0, 10}, 20, {-5, 15}},       {{0, 10}, 0, {5, 5}},
        {{0, 10}, -2, {6, 4}}, {{-4, -2}, 1, {-3.5f, -2.5f}},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(Describe({c.start}) + " width " + std::to_string(c.value));
        Bound1D b = c.start;
        b.SetWidth(c.value);
        EXPECT_TRUE(SameBound(b, c.expected));
    }
}

TEST(Bound1DTest, SetCenterKeepsWidth) {
    // Half the signed width is applied on both sides of the new centre, so the inverted {6, 4} of
    // width -2 stays inverted as {1, -1} around 0.
    const SetCase cases[] = {
        {{0, 10}, 0, {-5, 5}},
        {{2, 4}, -1, {-2, 0}},
        {{3, 3}, 8, {8, 8}},
        {{6, 4}, 0, {1, -1}},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(Describe({c.start}) + " center " + std::to_string(c.value));
        Bound1D b = c.start;
        b.SetCenter(c.value);
        EXPECT_TRUE(SameBound(b, c.expected));
    }
}

TEST(Bound1DTest, PosWidthTable) {
    // The position is the centre and not the low end: position 5 with width 2 gives {4, 6}.
    const SetCase cases[] = {
        // `start.min` is the position here.
        {{5, 0}, 2, {4, 6}},
        {{0, 0}, 0, {0, 0}},
        {{-1, 0}, 3, {-2.5f, 0.5f}},
        {{0, 0}, -2, {1, -1}},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.start.min) + " width " + std::to_string(c.value));
        EXPECT_TRUE(SameBound(Bound1D::PosWidth(c.start.min, c.value), c.expected));
    }
}

// ---- Relations between two intervals ----

struct PairCase {
    const char* name;
    Bound1D a;
    Bound1D b;
    Bound1D expected;
};

TEST(Bound1DTest, IntersectionTable) {
    // Intervals that are apart still give a result, a zero-width one halfway between their
    // centres: 0.5 and 4 give 2.25. Touching intervals also give zero width, so the width alone
    // does not tell the two situations apart.
    const PairCase cases[] = {
        {"overlap", {0, 5}, {3, 8}, {3, 5}},
        {"overlap, other order", {3, 8}, {0, 5}, {3, 5}},
        {"contained", {0, 10}, {2, 3}, {2, 3}},
        {"identical", {1, 2}, {1, 2}, {1, 2}},
        {"touching", {0, 1}, {1, 2}, {1, 1}},
        {"touching, other order", {1, 2}, {0, 1}, {1, 1}},
        // Unequal widths: the touch point differs from the midpoint between the centres.
        {"touching, unequal widths", {0, 1}, {1, 5}, {1, 1}},
        {"apart gives midpoint of centres", {0, 1}, {3, 5}, {2.25f, 2.25f}},
        {"apart, other order", {3, 5}, {0, 1}, {2.25f, 2.25f}},
        {"apart, negative side", {-10, -8}, {0, 2}, {-4, -4}},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SameBound(c.a.Intersection(c.b), c.expected));
    }
}

TEST(Bound1DTest, NormalisedIntersectionTable) {
    // Expresses the ends of b as fractions of a, without cutting b down to a: for a = {10, 20} the
    // end 25 becomes (25 - 10) / 10 = 1.5. Swapping a and b therefore changes the result.
    const PairCase cases[] = {
        {"inside", {0, 10}, {2, 5}, {0.2f, 0.5f}},
        {"not clamped", {0, 10}, {-5, 15}, {-0.5f, 1.5f}},
        {"offset interval", {10, 20}, {15, 25}, {0.5f, 1.5f}},
        {"same interval", {-3, 1}, {-3, 1}, {0, 1}},
        {"apart", {0, 2}, {4, 6}, {2, 3}},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SameBound(c.a.NormalisedIntersection(c.b), c.expected));
    }
}

struct PairDeltaCase {
    const char* name;
    Bound1D a;
    Bound1D b;
    float delta;
    bool intersects;
    bool encapsulates;
};

TEST(Bound1DTest, PairRelationsTable) {
    // Delta is the gap between the nearest ends and is positive on both sides: 12 - 10 = 2 above,
    // 0 - (-3) = 3 below. Intersects needs more than a shared end, and Encapsulates needs b
    // strictly inside a at both ends, so an interval does not encapsulate itself.
    const PairDeltaCase cases[] = {
        {"above", {0, 10}, {12, 15}, 2, false, false},
        {"below", {0, 10}, {-5, -3}, 3, false, false},
        {"overlapping top", {0, 10}, {5, 20}, 0, true, false},
        {"overlapping bottom", {0, 10}, {-5, 1}, 0, true, false},
        {"touching above", {0, 10}, {10, 12}, 0, false, false},
        {"touching below", {0, 10}, {-2, 0}, 0, false, false},
        {"strictly inside", {0, 10}, {2, 3}, 0, true, true},
        {"inside sharing the low end", {0, 10}, {0, 3}, 0, true, false},
        {"inside sharing the high end", {0, 10}, {7, 10}, 0, true, false},
        {"identical", {0, 10}, {0, 10}, 0, true, false},
        {"around", {0, 10}, {-1, 11}, 0, true, false},
    };
    for (const PairDeltaCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.a.Delta(c.b), c.delta);
        EXPECT_EQ(c.a.Intersects(c.b), c.intersects);
        EXPECT_EQ(c.a.Encapsulates(c.b), c.encapsulates);
    }
}

// ---- Points ----

struct PointCase {
    float p;
    float delta;
    bool intersects;
    float clamped;
};

TEST(Bound1DTest, PointRelationsTable) {
    const Bound1D b(0, 10);
    // For a point, Delta carries a sign, -3 below the interval and 2 above it, unlike the gap
    // between two intervals. The ends themselves do not intersect although their delta is 0, so a
    // delta of 0 does not imply Intersects.
    const PointCase cases[] = {
        {5, 0, true, 5},    {0, 0, false, 0},         {10, 0, false, 10},       {12, 2, false, 10},
        {-3, -3, false, 0}, {10.5f, 0.5f, false, 10}, {-0.5f, -0.5f, false, 0},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.p);
        EXPECT_FLOAT_EQ(b.Delta(c.p), c.delta);
        EXPECT_EQ(b.Intersects(c.p), c.intersects);
        EXPECT_FLOAT_EQ(b.ClampInBound(c.p), c.clamped);
    }
}

TEST(Bound1DTest, ClampInBoundWithMinAboveMaxIsDefined) {
    // Below min wins first, then above max; no undefined behaviour as with std::clamp.
    const Bound1D inverted(10, 0);
    // With min 10 and max 0, the values 5 and -1 are below min and become 10, while 20 passes that
    // test, is above max and becomes 0. Only p and clamped are read from these rows.
    const PointCase cases[] = {{5, 0, false, 10}, {-1, 0, false, 10}, {20, 0, false, 0}};
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.p);
        EXPECT_FLOAT_EQ(inverted.ClampInBound(c.p), c.clamped);
    }
}

// Serves both directions: in is a position and out a fraction in the first table, and the reverse
// in the second.
struct NormalizedCase {
    const char* name;
    Bound1D b;
    float in;
    float out;
};

TEST(Bound1DTest, NormalizedPosTable) {
    // The fraction is (pos - min) / (max - min), which also works for an inverted interval: (2 -
    // 10) / (0 - 10) = 0.8. Zero width would divide 0 by 0, so the result there is set to 0.
    const NormalizedCase cases[] = {
        {"middle", {0, 10}, 5, 0.5f},
        {"below is clamped", {0, 10}, -1, 0},
        {"above is clamped", {0, 10}, 11, 1},
        {"offset", {10, 20}, 12.5f, 0.25f},
        {"inverted interval", {10, 0}, 2, 0.8f},
        {"zero width gives 0", {5, 5}, 5, 0},
    };
    for (const NormalizedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.b.NormalizedPos(c.in), c.out);
    }
}

TEST(Bound1DTest, FromNormalizedPosTable) {
    // The fraction is limited to the range 0 to 1 before it is applied from min with the signed
    // width, so the inverted row gives 10 + 0.25 * (-10) = 7.5.
    const NormalizedCase cases[] = {
        {"quarter", {0, 10}, 0.25f, 2.5f},           {"offset", {10, 20}, 0.5f, 15},
        {"above 1 is clamped", {0, 10}, 1.5f, 10},   {"below 0 is clamped", {0, 10}, -1, 0},
        {"inverted interval", {10, 0}, 0.25f, 7.5f},
    };
    for (const NormalizedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.b.FromNormalizedPos(c.in), c.out);
    }
}

struct IncludeCase {
    float pos;
    Bound1D expected;
};

TEST(Bound1DTest, IncludeWidensInPlaceAndReturnsResult) {
    // Only a position beyond an end moves that end. Every ordering comparison with NaN is false,
    // so the last row must leave both ends alone.
    const IncludeCase cases[] = {
        {12, {0, 12}},
        {-3, {-3, 10}},
        {5, {0, 10}},
        {10, {0, 10}},
        {std::numeric_limits<float>::quiet_NaN(), {0, 10}},
    };
    for (const IncludeCase& c : cases) {
        SCOPED_TRACE(c.pos);
        Bound1D b(0, 10);
        // Both the returned value and the object are checked, because Include changes the object
        // it is called on as well as returning the result.
        const Bound1D returned = b.Include(c.pos);
        EXPECT_TRUE(SameBound(returned, c.expected));
        EXPECT_TRUE(SameBound(b, c.expected));
    }
}

TEST(Bound1DTest, IncludeAccumulates) {
    // Starts at a point and not at the default {0, 0}, which would count 0 as included. Then -2
    // lowers min, 4 raises max, and 0 already lies inside.
    Bound1D b(1, 1);
    b.Include(-2);
    b.Include(4);
    b.Include(0);
    EXPECT_TRUE(SameBound(b, {-2, 4}));
}

// ---- Random and log ----

TEST(Bound1DTest, RandomPointDrawsFromEngineRandomOverTheInterval) {
    const Bound1D b(-2, 6);
    engine::Random::InitState(42);
    std::vector<float> expected;
    for (int i = 0; i < 200; ++i) {
        expected.push_back(engine::Random::Range(-2.0f, 6.0f));
    }
    // Restarts the sequence recorded above. The exact match over 200 points requires RandomPoint
    // to use one Range(min, max) draw each time and nothing else from the generator.
    engine::Random::InitState(42);
    bool sawLowHalf = false;
    bool sawHighHalf = false;
    for (int i = 0; i < 200; ++i) {
        const float p = b.RandomPoint();
        ASSERT_EQ(p, expected[static_cast<std::size_t>(i)]) << "draw " << i;
        EXPECT_GE(p, -2.0f);
        EXPECT_LE(p, 6.0f);
        // 2 is the centre of {-2, 6}. Seeing points on both sides of it guards against a sequence
        // that stays in one half.
        sawLowHalf = sawLowHalf || p < 2.0f;
        sawHighHalf = sawHighHalf || p > 2.0f;
    }
    EXPECT_TRUE(sawLowHalf);
    EXPECT_TRUE(sawHighHalf);
}

TEST(Bound1DTest, RandomPointOfZeroWidthIsThePoint) {
    engine::Random::InitState(7);
    EXPECT_EQ(Bound1D(3, 3).RandomPoint(), 3.0f);
}

TEST(Bound1DTest, DebugLogsMinAndMax) {
    engine::LogCapture cap;
    Bound1D(1.5f, -2).Debug();
    ASSERT_EQ(cap.Entries().size(), 1u);
    // The text is min, a comma and max in short form, so -2 is written without trailing zeros, and
    // the inverted order is kept.
    EXPECT_EQ(cap.Entries()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(cap.Entries()[0].message, "1.5, -2");
}

// ---- Splitting ----

struct SplitEvenlyCase {
    Bound1D b;
    int n;
    std::vector<float> expected;
};

TEST(Bound1DTest, SplitEvenlyTable) {
    // The points include both ends and lie width / (n - 1) apart, so {0, 1} with n = 4 has a step
    // of 1/3. For n = 1 that would divide by zero, and the centre is returned instead: {10, 20}
    // gives 15. Zero or a negative count gives no points.
    const SplitEvenlyCase cases[] = {
        {{-2, 2}, 1, {0}},
        {{-2, 2}, 2, {-2, 2}},
        {{-2, 2}, 3, {-2, 0, 2}},
        {{-2, 2}, 5, {-2, -1, 0, 1, 2}},
        {{0, 1}, 4, {0, 1.0f / 3.0f, 2.0f / 3.0f, 1}},
        {{10, 20}, 1, {15}},
        {{2, -2}, 3, {2, 0, -2}},
        {{3, 3}, 3, {3, 3, 3}},
        {{-2, 2}, 0, {}},
        {{-2, 2}, -1, {}},
    };
    for (const SplitEvenlyCase& c : cases) {
        SCOPED_TRACE(Describe({c.b}) + " into " + std::to_string(c.n));
        const std::vector<float> points = c.b.SplitEvenly(c.n);
        // Stops on a wrong count, so that the loop below never indexes past the end of the
        // expected points.
        ASSERT_EQ(points.size(), c.expected.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_FLOAT_EQ(points[i], c.expected[i]) << "point " << i;
        }
    }
}

// The cuts are applied in the order listed, and the expected pieces are in the order of the
// result, which is not sorted by position.
struct SplitCase {
    const char* name;
    std::vector<Bound1D> cuts;
    std::vector<Bound1D> expected;
};

TEST(Bound1DTest, SplitBoundsTable) {
    // A cut inside a piece shortens that piece to its left part and appends the right part to the
    // end of the list. For {6, 7} then {2, 3}, the interval becomes {0, 6}, {7, 10}; the second
    // cut turns {0, 6} into {0, 2} and appends {3, 6}. Cuts that only touch a piece change
    // nothing.
    const SplitCase cases[] = {
        {"no cuts", {}, {{0, 10}}},
        {"one cut inside", {{2, 3}}, {{0, 2}, {3, 10}}},
        {"cut covering everything leaves an empty piece", {{-1, 11}}, {{11, 10}}},
        {"cut equal to the interval", {{0, 10}}, {{0, 0}, {10, 10}}},
        {"cut starting at min keeps a zero-width piece", {{0, 3}}, {{0, 0}, {3, 10}}},
        {"cut over the low end", {{-1, 2}}, {{2, 10}}},
        {"cut outside", {{20, 30}}, {{0, 10}}},
        {"cut touching the high end", {{10, 12}}, {{0, 10}}},
        {"cut touching the low end", {{-2, 0}}, {{0, 10}}},
        {"cut over the high end", {{8, 12}}, {{0, 8}}},
        {"two cuts, second in the right remainder", {{2, 3}, {5, 6}}, {{0, 2}, {3, 5}, {6, 10}}},
        {"remainders are appended in creation order", {{6, 7}, {2, 3}}, {{0, 2}, {7, 10}, {3, 6}}},
        {"three cuts", {{6, 7}, {2, 3}, {8, 9}}, {{0, 2}, {7, 8}, {3, 6}, {9, 10}}},
        {"overlapping cuts, second reaching further", {{2, 5}, {4, 7}}, {{0, 2}, {7, 10}}},
        {"overlapping cuts, second over a high end", {{4, 7}, {2, 5}}, {{0, 2}, {7, 10}}},
        {"full cover then another cut", {{-1, 11}, {3, 4}}, {{11, 10}}},
        // An inverted cut makes overlapping pieces; the next cut then splits both, and the
        // backwards walk decides the order of the remainders.
        {"one cut splitting two pieces", {{6, 4}, {5, 5}}, {{0, 5}, {4, 5}, {5, 10}, {5, 6}}},
    };
    // Pieces are not filtered: a result can hold zero-width pieces such as {0, 0}, or the inverted
    // {11, 10} when a cut covers everything, so callers have to expect both. In the last row, {6,
    // 4} leaves {0, 6} and {4, 10}; then {5, 5} splits the second piece first, appending {5, 10}
    // before {5, 6}.
    const Bound1D whole(0, 10);
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SameBounds(whole.SplitBounds(c.cuts), c.expected));
    }
}

TEST(Bound1DTest, SplitBoundsLeavesTheIntervalUnchanged) {
    const Bound1D b(0, 10);
    const std::vector<Bound1D> cuts{{2, 3}};
    (void)b.SplitBounds(cuts);
    EXPECT_TRUE(SameBound(b, {0, 10}));
}

// ---- Between a node's space and the world ----

class Bound1DSpaceTest : public testsupport::EngineTest {};

TEST_F(Bound1DSpaceTest, LocalAndWorldSpaceTable) {
    // Only the x components matter: an end maps to position.x + scale.x * end, so {1, 3} at x = 10
    // with scale 2 becomes {12, 16}. The ends are converted separately and not sorted afterwards,
    // so a negative scale turns {1, 3} into the inverted {-3, -7}.
    const struct {
        const char* name;
        glm::vec3 position;
        glm::vec3 scale;
        Bound1D local;
        Bound1D world;
    } cases[] = {
        {"translated", {10, 5, -3}, {1, 1, 1}, {1, 3}, {11, 13}},
        {"translated and scaled", {10, 5, -3}, {2, 4, 4}, {1, 3}, {12, 16}},
        {"negative ends", {10, 5, -3}, {2, 1, 1}, {-2, 0.5f}, {6, 11}},
        {"inverted stays inverted", {10, 5, -3}, {2, 1, 1}, {4, -1}, {18, 8}},
        {"mirrored parent inverts", {-1, 0, 0}, {-2, 1, 1}, {1, 3}, {-3, -7}},
        {"only x counts", {0, 0, 0}, {0.5f, 3, 3}, {-4, 4}, {-2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Object& column = engine.CreateObject("column");
        column.transform.SetLocalPosition(c.position);
        column.transform.SetLocalScale(c.scale);
        EXPECT_TRUE(SameBound(c.local.FromLocalSpace(column), c.world));
        EXPECT_TRUE(SameBound(c.world.FromWorldSpace(column), c.local));
        // Going to the world and back must restore the interval, including its direction, which is
        // why the inverted and mirrored rows matter here.
        EXPECT_TRUE(SameBound(c.local.FromLocalSpace(column).FromWorldSpace(column), c.local));
        engine.Destroy(&column);
    }
}

TEST_F(Bound1DSpaceTest, NestedNodeUsesTheWholeParentChain) {
    engine::Object& grid = engine.CreateObject("grid");
    // Both levels have an offset and a scale in x, so leaving out the parent, or applying the two
    // in the wrong order, gives different numbers.
    grid.transform.SetLocalPosition({100, 0, 0});
    grid.transform.SetLocalScale({2, 2, 2});
    engine::Object& cell = engine.CreateChild(grid, "cell");
    cell.transform.SetLocalPosition({5, 1, 0});
    cell.transform.SetLocalScale({3, 1, 1});
    // cell x -> 100 + 2 * (5 + 3 * x)
    EXPECT_TRUE(SameBound(Bound1D(0, 1).FromLocalSpace(cell), {110, 116}));
    // The way back undoes the parent first: (110 - 100) / 2 = 5, then (5 - 5) / 3 = 0. For the
    // other end, (116 - 100) / 2 = 8 and (8 - 5) / 3 = 1.
    EXPECT_TRUE(SameBound(Bound1D(110, 116).FromWorldSpace(cell), {0, 1}));
}

}  // namespace
