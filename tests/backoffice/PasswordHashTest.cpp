/*
 * Checks that HashPassword and VerifyPassword agree with each other, that a hash states its
 * Argon2id cost in readable form, and that malformed hashes are refused rather than matched.
 */
#include <gtest/gtest.h>

#include <regex>

#include "backoffice/PasswordHash.h"

namespace {

using backoffice::HashPassword;
using backoffice::VerifyPassword;

TEST(PasswordHash, VerifiesOnlyTheHashedPassword) {
    const std::string hash = HashPassword("correct horse battery");
    EXPECT_TRUE(VerifyPassword(hash, "correct horse battery"));
    // Near misses: nothing, one character short, a trailing space and a changed case. Truncating,
    // trimming or case folding would show up here.
    for (const char* wrong :
         {"", "correct horse batter", "correct horse battery ", "Correct horse battery"}) {
        EXPECT_FALSE(VerifyPassword(hash, wrong)) << '"' << wrong << '"';
    }
}

TEST(PasswordHash, IsArgon2idWithAtLeastOwaspsCostAndAFreshSalt) {
    const std::string first = HashPassword("secret-1234");
    const std::string second = HashPassword("secret-1234");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.find("secret-1234"), std::string::npos);

    std::smatch match;
    ASSERT_TRUE(
        std::regex_search(first, match, std::regex(R"(^\$argon2id\$v=19\$m=(\d+),t=(\d+),p=1\$)")))
        << first;
    EXPECT_GE(std::stoi(match[1]), 19 * 1024);  // KiB
    EXPECT_GE(std::stoi(match[2]), 2);
}

TEST(PasswordHash, RefusesWhatIsNotAHash) {
    const std::string hash = HashPassword("pw");
    // The third value is a hash of this very password cut four characters short, so the damage
    // alone must make it fail.
    for (const std::string& bad : {std::string(), std::string("pw"),
                                   hash.substr(0, hash.size() - 4), std::string(400, 'x')}) {
        EXPECT_FALSE(VerifyPassword(bad, "pw")) << bad;
    }
}

}  // namespace
