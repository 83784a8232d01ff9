#include <gtest/gtest.h>

#include "backoffice/SignInThrottle.h"
#include "backoffice/support/FakeClock.h"

namespace {

using backoffice::SignInThrottle;

class SignInThrottleTest : public ::testing::Test {
protected:
    backofficetest::FakeClock clock;
    // 3 per account, 5 per address, in 100 s.
    SignInThrottle throttle{{3, 5, 100}, clock.Clock()};
};

TEST_F(SignInThrottleTest, BlocksAnAccountAtItsLimitUntilTheWindowMoves) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(throttle.RetryAfter("a@x", "10.0.0.1"), 0) << i;
        throttle.RecordFailure("a@x", "10.0.0.1");
        clock.Advance(10);
    }
    // Failures at 0, 10 and 20 s; now 30 s. The first leaves the window at 100 s.
    EXPECT_EQ(throttle.RetryAfter("a@x", "10.0.0.2"), 70);
    EXPECT_EQ(throttle.RetryAfter("A@X", "10.0.0.2"), 70);
    EXPECT_EQ(throttle.RetryAfter("b@x", "10.0.0.1"), 0);
    clock.Advance(69);
    EXPECT_EQ(throttle.RetryAfter("a@x", "10.0.0.1"), 1);
    clock.Advance(1);
    EXPECT_EQ(throttle.RetryAfter("a@x", "10.0.0.1"), 0);
}

TEST_F(SignInThrottleTest, BlocksAnAddressTryingManyAccounts) {
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(throttle.RetryAfter("user" + std::to_string(i), "10.0.0.9"), 0);
        throttle.RecordFailure("user" + std::to_string(i), "10.0.0.9");
    }
    EXPECT_EQ(throttle.RetryAfter("someone-new", "10.0.0.9"), 100);
    EXPECT_EQ(throttle.RetryAfter("someone-new", "10.0.0.8"), 0);
}

TEST_F(SignInThrottleTest, SuccessClearsTheAccountButNotTheAddress) {
    for (int i = 0; i < 2; ++i) {
        throttle.RecordFailure("a@x", "10.0.0.1");
    }
    throttle.RecordSuccess("A@x");
    throttle.RecordFailure("a@x", "10.0.0.1");
    throttle.RecordFailure("a@x", "10.0.0.1");
    EXPECT_EQ(throttle.RetryAfter("a@x", "10.0.0.2"), 0);
    throttle.RecordFailure("b@x", "10.0.0.1");
    EXPECT_GT(throttle.RetryAfter("c@x", "10.0.0.1"), 0);
}

}  // namespace
