/*
 * Tests the sign-in throttle on a clock moved by hand, so long waits take no real time. Begin both
 * asks and counts: 0 lets the attempt through and records it as a failure at once, while a
 * positive result is the number of seconds still to wait. Succeeded takes back what the successful
 * attempt had counted. Most tests use the fixture's one throttle; others build more, either with
 * counts of their own or on the same database.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "backoffice/Database.h"
#include "backoffice/SignInThrottle.h"
#include "backoffice/support/FakeClock.h"
#include "backoffice/support/StoreTest.h"

namespace {

using backoffice::Database;
using backoffice::SignInThrottle;

// 3 free per account and address, 5 per address, 8 per account; waits of 10 s doubling up to
// 80 s; forgotten after 1000 s.
constexpr backoffice::ThrottleSettings kSettings{3, 5, 8, 10, 80, 1000};
// Enough for the threads of the race below to wait for one another in the database.
constexpr std::size_t kConnections = 8;

// On SQLite the counts are in memory, on PostgreSQL in the database.
class SignInThrottleTest : public backofficetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // database would be opened for a store that is not being tested.
        if (IsSkipped()) {
            return;
        }
        database.emplace(location, kConnections);
        throttle = backoffice::MakeSignInThrottle(*database, kSettings, clock.Clock());
    }

    // A throttle that has counted nothing.
    std::unique_ptr<SignInThrottle> Fresh() {
        std::string why;
        const std::string elsewhere = backofficetest::StoreLocation(
            GetParam() == backofficetest::Store::Postgres, otherFolders.emplace_back(), why);
        others.emplace_back(elsewhere);
        return backoffice::MakeSignInThrottle(others.back(), kSettings, clock.Clock());
    }

    backofficetest::FakeClock clock;
    std::optional<Database> database;
    std::unique_ptr<SignInThrottle> throttle;
    // Members are destroyed in reverse order, so the databases in `others` go before these
    // folders, and `throttle` goes before `database`. A list also leaves its elements in place as
    // it grows, so another Fresh() does not move a database handed to an earlier throttle.
    std::list<testsupport::TempDir> otherFolders;
    std::list<Database> others;

    // Records failures by never calling Succeeded after an admitted Begin. The ASSERT leaves only
    // this helper: the calling test goes on after it, though it is marked as failed.
    void Fail(const std::string& account, const std::string& address, int times) {
        for (int i = 0; i < times; ++i) {
            ASSERT_EQ(throttle->Begin(account, address), 0)
                << account << " " << address << " " << i;
        }
    }
};

TEST_P(SignInThrottleTest, AnAttemptCountsBeforeItsPasswordIsChecked) {
    Fail("a@x", "10.0.0.1", 3);
    EXPECT_EQ(throttle->Begin("a@x", "10.0.0.1"), 10);
    // The account is matched whatever its letter case, and the refusal just before has not raised
    // the wait to 20.
    EXPECT_EQ(throttle->Begin("A@X", "10.0.0.1"), 10);
}

TEST_P(SignInThrottleTest, WaitsDoubleWithEachFailureUpToTheLongest) {
    Fail("a@x", "10.0.0.1", 3);
    // After three failures the wait is 10: with 9 s gone 1 is left, and with 10 gone the attempt
    // is admitted. That makes it the fourth failure, so the next round expects 20, then 40, and
    // then 80 for good.
    for (const std::int64_t expected : {10, 20, 40, 80, 80, 80}) {
        ASSERT_EQ(throttle->Begin("a@x", "10.0.0.1"), expected);
        clock.Advance(expected - 1);
        ASSERT_EQ(throttle->Begin("a@x", "10.0.0.1"), 1) << expected;
        clock.Advance(1);
        ASSERT_EQ(throttle->Begin("a@x", "10.0.0.1"), 0) << expected;
    }
}

TEST_P(SignInThrottleTest, RefusedAttemptsDoNotLengthenTheWait) {
    Fail("a@x", "10.0.0.1", 3);
    // Ten refusals, one a second, see the wait fall from 10 to 1. Had any of them counted as a
    // failure, the wait would have started again at 20.
    for (int second = 0; second < 10; ++second) {
        EXPECT_EQ(throttle->Begin("a@x", "10.0.0.1"), 10 - second);
        clock.Advance(1);
    }
    EXPECT_EQ(throttle->Begin("a@x", "10.0.0.1"), 0);
}

TEST_P(SignInThrottleTest, WhichCountsKeepWhomOut) {
    using Failures = std::vector<std::pair<std::string, std::string>>;
    // Each list stops exactly at one limit: three for a pair, five for an address, eight for an
    // account. The last two use every pair just once, so the pair limit plays no part in them.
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
        // Counts left by an earlier case would change the next one, as the cases share accounts
        // and addresses.
        const std::unique_ptr<SignInThrottle> fresh = Fresh();
        for (const auto& [account, address] : c.failures) {
            ASSERT_EQ(fresh->Begin(account, address), 0) << c.what;
        }
        EXPECT_EQ(fresh->Begin(c.account, c.address) > 0, c.waits) << c.what;
    }
}

TEST_P(SignInThrottleTest, SuccessForgetsThePairButTheAddressKeepsItsFailures) {
    Fail("a@x", "10.0.0.1", 3);
    // The third attempt was the successful one, so the address drops from 3 to 2 while the pair
    // drops to 0.
    throttle->Succeeded("A@x", "10.0.0.1");
    // The pair starts again; the address has its 2 real failures and these 3.
    Fail("a@x", "10.0.0.1", 3);
    // The address now stands at 2 + 3 = 5, its limit, so even an account without failures has to
    // wait. Had the success cleared the address too, it would stand at 3 and b@x would be let in.
    EXPECT_GT(throttle->Begin("b@x", "10.0.0.1"), 0);
}

TEST_P(SignInThrottleTest, FailuresAreForgottenAfterAQuietSpell) {
    Fail("a@x", "10.0.0.1", 3);
    // One second short of the 1000 after which failures are forgotten, yet long past the 10 s
    // wait, so the next attempt is admitted.
    clock.Advance(999);
    // Still remembered: the fourth failure doubles the wait.
    Fail("a@x", "10.0.0.1", 1);
    EXPECT_EQ(throttle->Begin("a@x", "10.0.0.1"), 20);
    // A full 1000 s after the last failure the pair has its three free attempts again, and the
    // wait is back at 10 instead of 40.
    clock.Advance(1000);
    Fail("a@x", "10.0.0.1", 3);
    EXPECT_EQ(throttle->Begin("a@x", "10.0.0.1"), 10);
}

// 200 attempts at once for one account from one address, spread over `throttles` in turn; how
// many may check their password.
int AdmittedAtOnce(const std::vector<SignInThrottle*>& throttles) {
    std::atomic<int> admitted = 0;
    std::vector<std::thread> attempts;
    for (std::size_t i = 0; i < 200; ++i) {
        // `i` is copied because the loop changes it while the threads run; the rest is shared by
        // reference, so all threads must be joined before this function returns.
        attempts.emplace_back([&, i] {
            if (throttles[i % throttles.size()]->Begin("a@x", "10.0.0.1") == 0) {
                ++admitted;
            }
        });
    }
    for (std::thread& attempt : attempts) {
        attempt.join();
    }
    return admitted;
}

TEST_P(SignInThrottleTest, AttemptsArrivingTogetherGetNoMoreThroughThanTheLimit) {
    EXPECT_EQ(AdmittedAtOnce({throttle.get()}), 3);
    // The 197 refused attempts did not count against the account either: it stands at 3 of its 8,
    // so another address gets in.
    EXPECT_EQ(throttle->Begin("a@x", "10.0.0.2"), 0);
}

TEST_P(SignInThrottleTest, ProcessesSharingPostgresCountTogether) {
    if (GetParam() != backofficetest::Store::Postgres) {
        GTEST_SKIP() << "one process serves an SQLite file";
    }
    // A second Database on the same location stands in for another process; both throttles read
    // the same fake clock.
    Database again(location, kConnections);
    const std::unique_ptr<SignInThrottle> elsewhere =
        backoffice::MakeSignInThrottle(again, kSettings, clock.Clock());
    // Three in total, not three for each throttle, which would give 6.
    EXPECT_EQ(AdmittedAtOnce({throttle.get(), elsewhere.get()}), 3);
    EXPECT_EQ(elsewhere->Begin("a@x", "10.0.0.1"), 10);
    throttle->Succeeded("a@x", "10.0.0.1");
    EXPECT_EQ(elsewhere->Begin("a@x", "10.0.0.1"), 0);
}

BACKOFFICE_ON_EACH_STORE(SignInThrottleTest);

}  // namespace
