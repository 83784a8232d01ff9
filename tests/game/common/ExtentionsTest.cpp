/*
 * Checks the Extentions helpers that need no engine objects: rounding to decimal places, wrapping
 * text in a mono-space tag and shuffling a vector. Rounding and tagging run through tables of
 * input and expected output. Shuffling draws from engine::Random, whose state is shared, so each
 * shuffle test sets a seed first and its result depends on how many draws follow.
 */
#include "game/common/Extentions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "engine/util/Random.h"

namespace {

struct RoundCase {
    float number;
    int places;
    float expected;
};

const RoundCase roundCases[] = {
    {2.5f, 0, 2},  // halves go to even
    {3.5f, 0, 4},         {-2.5f, 0, -2},           {2.4f, 0, 2},       {2.6f, 0, 3},
    {0.125f, 2, 0.12f},  // 0.125f * 100 is exactly 12.5 in float: to even
    {0.375f, 2, 0.38f},  // 37.5: to even, upwards this time
    {3.14159f, 2, 3.14f}, {1234.5678f, 1, 1234.6f}, {-1.25f, 1, -1.2f}, {7, 3, 7},
    {0.0004f, 3, 0},      {15.5f, -1, 16},  // negative places count as 0
    {100, 38, 100},                         // 100 * 10^38 overflows: returned as it is
    {100, 1000, 100},                       // places capped at 38
    {0.75f, 1000, 0.75f},
};

TEST(ExtentionsTest, RoundToDecimalPlacesTable) {
    for (const RoundCase& c : roundCases) {
        SCOPED_TRACE(std::to_string(c.number) + " to " + std::to_string(c.places));
        EXPECT_FLOAT_EQ(Extentions::RoundToDecimalPlaces(c.number, c.places), c.expected);
    }
}

TEST(ExtentionsTest, RoundToDecimalPlacesKeepsNaN) {
    EXPECT_TRUE(
        std::isnan(Extentions::RoundToDecimalPlaces(std::numeric_limits<float>::quiet_NaN(), 2)));
}

TEST(ExtentionsTest, AddMonoSpaceTagsTable) {
    const struct {
        std::string_view in;
        // A std::string built with an explicit length, so the null inside the last case is
        // compared too: 14 characters of opening tag, 3 of text and 9 of closing tag make 26.
        std::string expected;
    } cases[] = {
        {"12:00", "<mspace=0.6em>12:00</mspace>"},
        {"", "<mspace=0.6em></mspace>"},
        {std::string_view("a\0b", 3), std::string("<mspace=0.6em>a\0b</mspace>", 26)},
    };
    // Written over a string, whatever it held, as a clock rewrites its label.
    std::string label = "<mspace=0.6em>a longer clock than any case</mspace>";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Extentions::AddMonoSpaceTags(c.in), c.expected);
        // The label carries over from case to case. The empty case writes 23 characters over the
        // 28 of the clock text, so an overwrite that left an old tail would show here.
        Extentions::AddMonoSpaceTags(c.in, label);
        EXPECT_EQ(label, c.expected);
    }
}

std::vector<int> Iota(int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

TEST(ExtentionsTest, ShuffleIsAPermutationAndReturnsTheSameList) {
    engine::Random::InitState(3);
    for (int n : {0, 1, 2, 3, 10, 100}) {
        SCOPED_TRACE(n);
        std::vector<int> list = Iota(n);
        std::vector<int>& returned = Extentions::Shuffle(list);
        EXPECT_EQ(&returned, &list);
        // Sorting a copy and comparing it with 0..n-1 shows that no element was lost or doubled,
        // whatever order the shuffle chose.
        std::vector<int> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, Iota(n));
    }
}

TEST(ExtentionsTest, ShuffleWithFixedSeedRepeats) {
    std::vector<int> first = Iota(20);
    std::vector<int> second = Iota(20);
    engine::Random::InitState(1234);
    Extentions::Shuffle(first);
    engine::Random::InitState(1234);
    Extentions::Shuffle(second);
    EXPECT_EQ(first, second);
    // Without this, a shuffle that left the list untouched would pass the comparison above.
    EXPECT_NE(first, Iota(20));
}

TEST(ExtentionsTest, ShuffleSwapsEachPositionWithAnyPosition) {
    // Replays the draws: one Range(0, count) per position, over the whole list, in order.
    constexpr int count = 12;
    engine::Random::InitState(99);
    std::vector<int> expected = Iota(count);
    bool drewEarlierPosition = false;
    for (int i = 0; i < count; ++i) {
        // The draw is used as an index into count elements, so the upper bound has to be
        // exclusive. At i = 5 a draw of 2 swaps with a position already visited, which a shuffle
        // drawing only from i onwards could never do.
        const int j = engine::Random::Range(0, count);
        drewEarlierPosition = drewEarlierPosition || j < i;
        std::swap(expected[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(j)]);
    }
    ASSERT_TRUE(drewEarlierPosition)
        << "pick another seed: this one cannot tell the variants apart";

    engine::Random::InitState(99);
    std::vector<int> list = Iota(count);
    Extentions::Shuffle(list);
    EXPECT_EQ(list, expected);
}

TEST(ExtentionsTest, ShuffleWorksForOtherElementTypes) {
    engine::Random::InitState(5);
    std::vector<std::string> words{"soup", "salad", "steak", "tart"};
    Extentions::Shuffle(words);
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, (std::vector<std::string>{"salad", "soup", "steak", "tart"}));

    // The elements of vector<bool> are reached through proxy objects, not bool references, so the
    // shuffle's swap has to compile and work for those as well.
    std::vector<bool> flags{true, false, false, false, false};
    Extentions::Shuffle(flags);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), true), 1);
}

}  // namespace
