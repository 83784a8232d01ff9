/*
 * Tests sessions and their cookie directly, without a server, on a clock that the tests advance.
 * Create stores a session and returns its token; Use turns a live token into its user and notes
 * the use in memory, writing it to the database only once per interval; UseRemembered answers from
 * memory alone. The TEST_P suites run on each store through the macros further down, while
 * SessionWriteBack uses a database file of its own.
 */
#include <gtest/gtest.h>

#include <optional>
#include <regex>

#include "backoffice/Accounts.h"
#include "backoffice/SessionCookie.h"
#include "backoffice/Sessions.h"
#include "backoffice/support/FakeClock.h"
#include "backoffice/support/StoreTest.h"

namespace {

using backoffice::Database;
using backoffice::Sessions;

class SessionsTest : public backofficetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // A skip in the base class returns only from the base's SetUp, so this one has to check
        // for it before it opens the database.
        if (IsSkipped()) {
            return;
        }
        database.emplace(location);
        userId = backoffice::Accounts(*database, clock.Clock()).AddUser("u@x.y", "pw").id;
        // Idle 30 s, at most 100 s in all.
        sessions.emplace(*database, backoffice::SessionSettings{30, 100}, clock.Clock());
    }

    // Optional because the location is known only in SetUp. `sessions` works on `database` and is
    // declared after it, so it is destroyed first.
    std::optional<Database> database;
    backofficetest::FakeClock clock;
    std::optional<Sessions> sessions;
    std::int64_t userId = 0;
};

TEST_P(SessionsTest, TokenNamesTheSessionOfItsUser) {
    const std::string token = sessions->Create(userId);
    EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{64}"))) << token;
    EXPECT_NE(sessions->Create(userId), token);
    // The first token still works after a second session was created for the same user: a new
    // sign-in does not end older sessions.
    EXPECT_EQ(sessions->Use(token), userId);
}

TEST_P(SessionsTest, RefusesMalformedAndUnknownTokens) {
    const std::string token = sessions->Create(userId);
    std::string upper = token;
    for (char& c : upper) {
        // toupper is undefined for negative values, which a plain char can have, hence the detour
        // through unsigned char.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // In turn: empty, one character short, one too long, upper case, the right shape but never
    // issued, and the right length with a letter that is not hex.
    for (const std::string& bad : {std::string(), token.substr(1), token + "0", upper,
                                   std::string(64, '0'), std::string(64, 'g')}) {
        EXPECT_FALSE(sessions->Use(bad)) << bad;
    }
    EXPECT_TRUE(sessions->Use(token));
}

TEST_P(SessionsTest, DatabaseHoldsNoToken) {
    const std::string token = sessions->Create(userId);
    backoffice::Connection db = database->Lock();
    backoffice::Statement query = db.Prepare("SELECT token_hash FROM sessions");
    ASSERT_TRUE(query.Step());
    const std::vector<std::uint8_t> stored = query.Blob(0);
    EXPECT_EQ(stored.size(), 32u);
    // The stored bytes are read as characters to compare them with the token, so a hash column
    // that held the token's own text, whole or in part, would fail.
    const std::string asText(stored.begin(), stored.end());
    EXPECT_EQ(token.find(asText), std::string::npos);
    EXPECT_NE(asText, token);
}

TEST_P(SessionsTest, ExpiresAfterTheIdleTimeoutUnlessUsed) {
    const std::string kept = sessions->Create(userId);
    const std::string idle = sessions->Create(userId);
    // One second short of the idle timeout, so the use that follows still counts and starts the 30
    // seconds again.
    clock.Advance(29);
    EXPECT_TRUE(sessions->Use(kept));
    clock.Advance(29);  // 58 s after the start, 29 s after kept's last use
    EXPECT_TRUE(sessions->Use(kept));
    EXPECT_FALSE(sessions->Use(idle));
    // Exactly 30 seconds after the last use: reaching the timeout is enough to expire.
    clock.Advance(30);
    EXPECT_FALSE(sessions->Use(kept));
}

TEST_P(SessionsTest, ExpiresAfterTheAbsoluteTimeoutHoweverOftenUsed) {
    const std::string token = sessions->Create(userId);
    // Uses at 20, 40, 60 and 80 seconds keep the idle time below 30, so only the limit of 100 can
    // end the session. It is live at 99 and gone at 100.
    for (int i = 0; i < 4; ++i) {
        clock.Advance(20);
        EXPECT_TRUE(sessions->Use(token)) << i;
    }
    clock.Advance(19);  // 99 s
    EXPECT_TRUE(sessions->Use(token));
    clock.Advance(1);
    EXPECT_FALSE(sessions->Use(token));
}

TEST_P(SessionsTest, ExpiredSessionsLeaveTheTable) {
    sessions->Create(userId);
    // One second past the idle timeout, so the next Create finds the first session expired and
    // removes it; only the new one is counted.
    clock.Advance(31);
    sessions->Create(userId);  // sweeps
    backoffice::Connection db = database->Lock();
    backoffice::Statement count = db.Prepare("SELECT COUNT(*) FROM sessions");
    count.Step();
    EXPECT_EQ(count.Int(0), 1);
}

// Takes the connection and gives it back on return, so a caller must not hold it. Gives -1 for an
// empty table, and reads a single row, so the tests call it while there is one session.
std::int64_t StoredLastSeen(Database& database) {
    backoffice::Connection db = database.Lock();
    backoffice::Statement query = db.Prepare("SELECT last_seen_at FROM sessions");
    return query.Step() ? query.Int(0) : -1;
}

TEST_P(SessionsTest, MemoryAnswersForNoLongerThanTheTrustTime) {
    const std::string token = sessions->Create(userId);
    // As another process ending the session would.
    database->Lock().Exec("DELETE FROM sessions");
    // The row is gone, so each answer in this loop comes from memory. The uses do not renew the
    // trust: it runs from the last time the database was involved, and once it is over the missing
    // row is noticed.
    for (std::int64_t second = 0; second < backoffice::kSessionTrustSeconds; ++second) {
        EXPECT_TRUE(sessions->Use(token)) << second;
        clock.Advance(1);
    }
    EXPECT_FALSE(sessions->Use(token));
}

TEST_P(SessionsTest, UseRememberedAnswersWithoutTheDatabase) {
    using backoffice::SessionAnswer;
    const std::string token = sessions->Create(userId);
    const std::string unknown(64, 'c');
    // Holding the only connection: an answer that needed the database would never come.
    backoffice::Connection held = database->Lock();
    EXPECT_EQ(sessions->UseRemembered(token), SessionAnswer::Live);
    // A well-formed token that memory does not know may still be in the database, so this is no
    // verdict. A malformed one can be refused by its shape alone.
    EXPECT_EQ(sessions->UseRemembered(unknown), SessionAnswer::AskDatabase);
    EXPECT_EQ(sessions->UseRemembered("not a token"), SessionAnswer::Refused);
    clock.Advance(backoffice::kSessionTrustSeconds);
    EXPECT_EQ(sessions->UseRemembered(token), SessionAnswer::AskDatabase);
    { backoffice::Connection returned = std::move(held); }
    // The block above gave the connection back, without which this would wait forever. Asking the
    // database renews the trust, so memory can answer again.
    EXPECT_TRUE(sessions->Use(token));
    EXPECT_EQ(sessions->UseRemembered(token), SessionAnswer::Live);
}

TEST(SessionWriteBack, WritesTheLastUseAtMostOncePerIntervalAndNeverLagsMore) {
    // A quarter of the idle timeout in whole seconds, kept between 1 and 60: 2 / 4 is 0 and
    // becomes 1, 40 / 4 is 10, and 1800 / 4 is 450 and becomes 60.
    const struct {
        std::int64_t idle;
        std::int64_t interval;  // min(60, idle / 4), at least 1
    } cases[] = {{2, 1}, {8, 2}, {40, 10}, {1800, 60}, {100000, 60}};
    for (const auto& c : cases) {
        testsupport::TempDir folder;
        Database database((folder.path / "db").string());
        backofficetest::FakeClock clock;
        const std::int64_t userId =
            backoffice::Accounts(database, clock.Clock()).AddUser("u@x.y", "pw").id;
        // The lifetime is a thousand times the idle timeout, so it cannot end the session during
        // the loop.
        Sessions sessions(database, {c.idle, 1000 * c.idle}, clock.Clock());
        EXPECT_EQ(sessions.WriteBackSeconds(), c.interval) << c.idle;
        const std::string token = sessions.Create(userId);
        std::int64_t written = StoredLastSeen(database);
        int writes = 0;
        // Used every second for long enough to see three writes: with an interval of 60 the loop
        // runs 187 seconds, past 60, 120 and 180.
        for (std::int64_t second = 1; second <= 3 * c.interval + 7; ++second) {
            clock.Advance(1);
            ASSERT_TRUE(sessions.Use(token)) << c.idle << " at " << second;
            const std::int64_t stored = StoredLastSeen(database);
            if (stored != written) {
                // Two stored times closer together than the interval would mean writing too often.
                EXPECT_GE(stored - written, c.interval) << c.idle << " at " << second;
                written = stored;
                ++writes;
            }
            // The other side of the rule: with an interval of 10 the stored time may be 9 seconds
            // behind, but the use at 10 has to be written.
            EXPECT_LT(clock.Now() - stored, c.interval) << c.idle << " at " << second;
        }
        EXPECT_GE(writes, 3) << c.idle;
    }
}

using SessionsAcrossProcesses = backofficetest::StoreTest;

TEST_P(SessionsAcrossProcesses, AnotherProcessSeesAnIdleSessionExpireAtMostOneIntervalEarly) {
    // Idle 40 s, so uses are written back every 10 s; the first process uses the session
    // each second up to 50 s, the second looks at it later.
    const struct {
        // The last use is at second 50, and the stored time lags less than 10 seconds behind, so
        // it is later than 40. The second process therefore sees the session end after 80 and by
        // 90 at the latest: live at 80, gone at 90.
        std::int64_t lookAt;
        bool live;
    } cases[] = {{50 + 40 - 10, true}, {50 + 40, false}};
    for (const auto& c : cases) {
        testsupport::TempDir caseFolder;
        std::string why;
        const std::string path = backofficetest::StoreLocation(
            GetParam() == backofficetest::Store::Postgres, caseFolder, why);
        ASSERT_FALSE(path.empty()) << why;
        // Two Database objects on one store, each with its own Sessions, stand in for two
        // processes: they share the rows and the clock but not what they remember.
        Database first(path);
        Database second(path);
        backofficetest::FakeClock clock;
        const std::int64_t start = clock.Now();
        const std::int64_t userId =
            backoffice::Accounts(first, clock.Clock()).AddUser("u@x.y", "pw").id;
        Sessions user(first, {40, 1000}, clock.Clock());
        Sessions other(second, {40, 1000}, clock.Clock());
        const std::string token = user.Create(userId);
        while (clock.Now() - start < 50) {
            clock.Advance(1);
            ASSERT_TRUE(user.Use(token));
        }
        clock.Advance(c.lookAt - 50);
        EXPECT_EQ(other.Use(token).has_value(), c.live) << c.lookAt;
    }
}

TEST_P(SessionsTest, TheSweepAtSignInKeepsSessionsUsedOnlyInMemory) {
    // Idle 30 s: uses are written back every 7 s, so a use at 6 s is in memory only.
    const std::string token = sessions->Create(userId);
    clock.Advance(6);
    ASSERT_TRUE(sessions->Use(token));
    // The stored time is still that of the sign-in, which proves that the use just made is known
    // to memory only.
    ASSERT_EQ(StoredLastSeen(*database), clock.Now() - 6);
    // Now at second 35: by the stored time the session has been idle for 35 seconds and looks
    // expired, by its real last use only for 29. The sweep in the next Create must go by the
    // latter.
    clock.Advance(29);
    sessions->Create(userId);
    EXPECT_TRUE(sessions->Use(token));
}

// A TEST_P suite runs only once it is instantiated, so a new one needs its own line here.
BACKOFFICE_ON_EACH_STORE(SessionsTest);
BACKOFFICE_ON_EACH_STORE(SessionsAcrossProcesses);

TEST(SessionCookie, CarriesTheFlagsAndTheAspNetCoreName) {
    const std::string cookie = backoffice::SessionCookie("abc123", 43200);
    EXPECT_TRUE(cookie.starts_with(".AspNetCore.Session=abc123;")) << cookie;
    for (const char* flag : {"; HttpOnly", "; SameSite=Lax", "; Path=/", "; Max-Age=43200"}) {
        EXPECT_NE(cookie.find(flag), std::string::npos) << flag;
    }
}

TEST(SessionCookie, FindsEveryTokenInACookieHeader) {
    // The name has to match in full, so an added "s", a missing first dot or a prefix yields
    // nothing. Blanks around name and value are dropped. Tokens come in header order with repeated
    // names kept, which lets the server find a live session behind a stale cookie.
    const struct {
        const char* header;
        std::vector<std::string> tokens;
    } cases[] = {
        {".AspNetCore.Session=abc", {"abc"}},
        {"theme=dark; .AspNetCore.Session=abc; lang=en", {"abc"}},
        {"  .AspNetCore.Session = abc ;x=1", {"abc"}},
        {".AspNetCore.Session=old; .AspNetCore.Session=new", {"old", "new"}},
        {".AspNetCore.Sessions=abc; AspNetCore.Session=def; x.AspNetCore.Session=g", {}},
        {"", {}},
        {";;=;", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(backoffice::SessionTokensFromCookieHeader(c.header), c.tokens) << c.header;
    }
}

}  // namespace
