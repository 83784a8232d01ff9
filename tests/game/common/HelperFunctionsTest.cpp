#include "game/common/HelperFunctions.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct TimeCase {
    float time;
    const char* expected;
};

const TimeCase timeCases[] = {
    {245.7f, "04:05"},
    {59.9f, "00:59"},
    {6000, "100:00"},
    {0, "00:00"},
    {60, "01:00"},
    {9.99f, "00:09"},
    {10, "00:10"},
    {61, "01:01"},
    {3599.9f, "59:59"},
    {3600, "60:00"},
    // Negative times are clamped: the countdown never shows below zero.
    {-0.5f, "00:00"},
    {-61, "00:00"},
    {-std::numeric_limits<float>::infinity(), "00:00"},
    {std::numeric_limits<float>::quiet_NaN(), "00:00"},
    // Huge values are capped at the largest float below 2^31 seconds.
    {std::numeric_limits<float>::infinity(), "35791392:00"},
    {std::numeric_limits<float>::max(), "35791392:00"},
    {1e10f, "35791392:00"},
};

TEST(HelperFunctionsTest, GetTimeStringTable) {
    for (const TimeCase& c : timeCases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(HelperFunctions::GetTimeString(c.time), c.expected);
    }
}

}  // namespace
