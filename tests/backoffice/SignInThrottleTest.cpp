#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "backoffice/SignInThrottle.h"
#include "backoffice/support/FakeClock.h"

namespace {

using backoffice::SignInThrottle;

class SignInThrottleTest : public ::testing::Test {
protected:
    // 3 free per account and address, 5 per address, 8 per account; waits of 10 s doubling
    // up to 80 s; forgotten after 1000 s.
    backofficetest::FakeClock clock;
    SignInThrottle throttle{{3, 5, 8, 10, 80, 1000}, clock.Clock()};

    void Fail(const std::string& account, const std::string& address, int times) {
        for (int i = 0; i < times; ++i) {
            ASSERT_EQ(throttle.Begin(account, address), 0) << account << " " << address << " " << i;
        }
    }
};

TEST_F(SignInThrottleTest, AnAttemptCountsBeforeItsPasswordIsChecked) {
    Fail("a@x", "10.0.0.1", 3);
    EXPECT_EQ(throttle.Begin("a@x", "10.0.0.1"), 10);
    EXPECT_EQ(throttle.Begin("A@X", "10.0.0.1"), 10);
}

TEST_F(SignInThrottleTest, WaitsDoubleWithEachFailureUpToTheLongest) {
    Fail("a@x", "10.0.0.1", 3);
    for (const std::int64_t expected : {10, 20, 40, 80, 80, 80}) {
        ASSERT_EQ(throttle.Begin("a@x", "10.0.0.1"), expected);
        clock.Advance(expected - 1);
        ASSERT_EQ(throttle.Begin("a@x", "10.0.0.1"), 1) << expected;
        clock.Advance(1);
        ASSERT_EQ(throttle.Begin("a@x", "10.0.0.1"), 0) << expected;
    }
}

TEST_F(SignInThrottleTest, RefusedAttemptsDoNotLengthenTheWait) {
    Fail("a@x", "10.0.0.1", 3);
    for (int second = 0; second < 10; ++second) {
        EXPECT_EQ(throttle.Begin("a@x", "10.0.0.1"), 10 - second);
        clock.Advance(1);
    }
    EXPECT_EQ(throttle.Begin("a@x", "10.0.0.1"), 0);
}

TEST_F(SignInThrottleTest, WhichCountsKeepWhomOut) {
    using Failures = std::vector<std::pair<std::string, std::string>>;
    const Failures oneAccountFromOneAddress(3, {"a@x", "1"});
    Failures manyAccountsFromOneAddress;
    for (const char* account : {"a@x", "b@x", "c@x", "d@x", "e@x"}) {
        manyAccountsFromOneAddress.emplace_back(account, "9");
    }
    Failures oneAccountFromManyAddresses;
    for (int address = 1; address <= 8; ++address) {
        oneAccountFromManyAddresses.emplace_back("a@x", std::to_string(address));
    }
    const struct {
        const char* what;
        const Failures& failures;
        std::string account, address;
        bool waits;
    } cases[] = {
        {"the same account from the same address", oneAccountFromOneAddress, "a@x", "1", true},
        {"the account's owner elsewhere", oneAccountFromOneAddress, "a@x", "2", false},
        {"another account from that address", oneAccountFromOneAddress, "b@x", "1", false},
        {"an address trying many accounts", manyAccountsFromOneAddress, "f@x", "9", true},
        {"another address than the one trying many", manyAccountsFromOneAddress, "f@x", "8", false},
        {"many addresses guessing one account", oneAccountFromManyAddresses, "a@x", "9", true},
        {"another account than the one many guess", oneAccountFromManyAddresses, "b@x", "9", false},
    };
    for (const auto& c : cases) {
        SignInThrottle fresh({3, 5, 8, 10, 80, 1000}, clock.Clock());
        for (const auto& [account, address] : c.failures) {
            ASSERT_EQ(fresh.Begin(account, address), 0) << c.what;
        }
        EXPECT_EQ(fresh.Begin(c.account, c.address) > 0, c.waits) << c.what;
    }
}

TEST_F(SignInThrottleTest, SuccessForgetsThePairButTheAddressKeepsItsFailures) {
    Fail("a@x", "10.0.0.1", 3);
    throttle.Succeeded("A@x", "10.0.0.1");
    // The pair starts again; the address has its 2 real failures and these 3.
    Fail("a@x", "10.0.0.1", 3);
    EXPECT_GT(throttle.Begin("b@x", "10.0.0.1"), 0);
}

TEST_F(SignInThrottleTest, FailuresAreForgottenAfterAQuietSpell) {
    Fail("a@x", "10.0.0.1", 3);
    clock.Advance(999);
    // Still remembered: the fourth failure doubles the wait.
    Fail("a@x", "10.0.0.1", 1);
    EXPECT_EQ(throttle.Begin("a@x", "10.0.0.1"), 20);
    clock.Advance(1000);
    Fail("a@x", "10.0.0.1", 3);
    EXPECT_EQ(throttle.Begin("a@x", "10.0.0.1"), 10);
}

TEST_F(SignInThrottleTest, AttemptsArrivingTogetherGetNoMoreThroughThanTheLimit) {
    std::atomic<int> admitted = 0;
    std::vector<std::thread> attempts;
    for (int i = 0; i < 200; ++i) {
        attempts.emplace_back([&] {
            if (throttle.Begin("a@x", "10.0.0.1") == 0) {
                ++admitted;
            }
        });
    }
    for (std::thread& attempt : attempts) {
        attempt.join();
    }
    EXPECT_EQ(admitted, 3);
    EXPECT_EQ(throttle.Begin("a@x", "10.0.0.2"), 0);
}

}  // namespace
