#include <gtest/gtest.h>

#include <regex>

#include "backoffice/Accounts.h"
#include "backoffice/SessionCookie.h"
#include "backoffice/Sessions.h"
#include "backoffice/support/FakeClock.h"
#include "support/TempDir.h"

namespace {

using backoffice::Database;
using backoffice::Sessions;

class SessionsTest : public ::testing::Test {
protected:
    SessionsTest() {
        userId = backoffice::Accounts(database, clock.Clock()).AddUser("u@x.y", "pw").id;
    }

    testsupport::TempDir folder;
    Database database{(folder.path / "db").string()};
    backofficetest::FakeClock clock;
    // Idle 30 s, at most 100 s in all.
    Sessions sessions{database, {30, 100}, clock.Clock()};
    std::int64_t userId = 0;
};

TEST_F(SessionsTest, TokenNamesTheSessionOfItsUser) {
    const std::string token = sessions.Create(userId);
    EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{64}"))) << token;
    EXPECT_NE(sessions.Create(userId), token);
    EXPECT_EQ(sessions.Use(token), userId);
}

TEST_F(SessionsTest, RefusesMalformedAndUnknownTokens) {
    const std::string token = sessions.Create(userId);
    std::string upper = token;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (const std::string& bad : {std::string(), token.substr(1), token + "0", upper,
                                   std::string(64, '0'), std::string(64, 'g')}) {
        EXPECT_FALSE(sessions.Use(bad)) << bad;
    }
    EXPECT_TRUE(sessions.Use(token));
}

TEST_F(SessionsTest, DatabaseHoldsNoToken) {
    const std::string token = sessions.Create(userId);
    auto lock = database.Lock();
    backoffice::Statement query = database.Prepare("SELECT token_hash FROM sessions");
    ASSERT_TRUE(query.Step());
    const std::vector<std::uint8_t> stored = query.Blob(0);
    EXPECT_EQ(stored.size(), 32u);
    const std::string asText(stored.begin(), stored.end());
    EXPECT_EQ(token.find(asText), std::string::npos);
    EXPECT_NE(asText, token);
}

TEST_F(SessionsTest, ExpiresAfterTheIdleTimeoutUnlessUsed) {
    const std::string kept = sessions.Create(userId);
    const std::string idle = sessions.Create(userId);
    clock.Advance(29);
    EXPECT_TRUE(sessions.Use(kept));
    clock.Advance(29);  // 58 s after the start, 29 s after kept's last use
    EXPECT_TRUE(sessions.Use(kept));
    EXPECT_FALSE(sessions.Use(idle));
    clock.Advance(30);
    EXPECT_FALSE(sessions.Use(kept));
}

TEST_F(SessionsTest, ExpiresAfterTheAbsoluteTimeoutHoweverOftenUsed) {
    const std::string token = sessions.Create(userId);
    for (int i = 0; i < 4; ++i) {
        clock.Advance(20);
        EXPECT_TRUE(sessions.Use(token)) << i;
    }
    clock.Advance(19);  // 99 s
    EXPECT_TRUE(sessions.Use(token));
    clock.Advance(1);
    EXPECT_FALSE(sessions.Use(token));
}

TEST_F(SessionsTest, ExpiredSessionsLeaveTheTable) {
    sessions.Create(userId);
    clock.Advance(31);
    sessions.Create(userId);  // sweeps
    auto lock = database.Lock();
    backoffice::Statement count = database.Prepare("SELECT COUNT(*) FROM sessions");
    count.Step();
    EXPECT_EQ(count.Int(0), 1);
}

TEST(SessionCookie, CarriesTheFlagsAndTheAspNetCoreName) {
    const std::string cookie = backoffice::SessionCookie("abc123", 43200);
    EXPECT_TRUE(cookie.starts_with(".AspNetCore.Session=abc123;")) << cookie;
    for (const char* flag : {"; HttpOnly", "; SameSite=Lax", "; Path=/", "; Max-Age=43200"}) {
        EXPECT_NE(cookie.find(flag), std::string::npos) << flag;
    }
}

TEST(SessionCookie, FindsEveryTokenInACookieHeader) {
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
