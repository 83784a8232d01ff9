/*
 * Checks how a sign-in body is parsed: a JSON object with both texts gives them back, while the
 * malformed, incomplete or very deeply nested bodies here give an empty optional.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "backoffice/SignInBody.h"

namespace {

using backoffice::ParseSignInBody;

TEST(SignInBody, ReadsTheTwoTextsAndIgnoresOtherKeys) {
    const auto body = ParseSignInBody(
        R"({"userName": "anna@example.com", "remember": true, "password": "p\u00e4ss \"x\""})");
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->email, "anna@example.com");
    EXPECT_EQ(body->password, "p\xc3\xa4ss \"x\"");
}

TEST(SignInBody, RefusesBodiesWithoutBothTexts) {
    const char* const refused[] = {
        "",
        "not json",
        R"(["userName", "password"])",
        R"("userName")",
        R"({"userName": "a@b.c"})",
        R"({"password": "secret"})",
        R"({"userName": 7, "password": "secret"})",
        R"({"userName": "a@b.c", "password": null})",
        R"({"userName": "a@b.c", "password": ["secret"]})",
        R"({"username": "a@b.c", "password": "secret"})",
        R"({"userName": "a@b.c", "password": "secret"} trailing)",
        R"({"userName": "a@b.c", "password": "secret")",
        "{\"userName\": \"\xff\", \"password\": \"secret\"}",
    };
    // Keys match by exact case, so "username" does not count, and the byte ff in the last body can
    // never occur in UTF-8.
    for (const char* body : refused) {
        EXPECT_FALSE(ParseSignInBody(body).has_value()) << body;
    }
}

TEST(SignInBody, DeepNestingIsRefusedWithoutAnException) {
    const std::string nested = std::string(20000, '[') + std::string(20000, ']');
    EXPECT_FALSE(ParseSignInBody(nested).has_value());
    EXPECT_FALSE(ParseSignInBody(std::string(20000, '[')).has_value());
}

}  // namespace
