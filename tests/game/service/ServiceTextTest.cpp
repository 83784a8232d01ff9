/*
 * Tests the texts that go into service requests: the header dictionary parsed from "name,value"
 * lines, its transfer onto an HttpRequest, and the JSON body for signing in. Tables of input and
 * expected output pin the exact results, and single tests cover what a table can't show, such as
 * what is logged, the order of headers and whether a JSON reader recovers the original texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/json/JsonRecordReader.h"
#include "engine/net/HttpRequest.h"
#include "engine/util/Log.h"
#include "game/common/Extentions.h"
#include "game/service/MenuGetter.h"

namespace {

using Headers = MenuGetter::HeaderDictionary;

struct HeaderCase {
    const char* name;
    std::string text;
    Headers expected;
};

// A line counts only with exactly one comma. A name with the session prefix turns into a cookie:
// ".AspNetCore.Session,a" becomes "cookie" with the value ".AspNetCore.Session=a". If a cookie
// entry exists in any case, the pair is appended to it after "; " and the entry keeps its first
// spelling. Other repeated names keep their first value.
const HeaderCase headerCases[] = {
    {"empty text", "", {}},
    {"session cookie and an ordinary header",
     ".AspNetCore.Session,abc123\nX-Restaurant,42",
     {{"cookie", ".AspNetCore.Session=abc123"}, {"X-Restaurant", "42"}}},
    {"a value with a comma is dropped", "A,b,c\nX,1", {{"X", "1"}}},
    {"a line without a comma is dropped", "Authorization\nX,1", {{"X", "1"}}},
    {"empty lines are skipped", "\n\nX,1\n\n", {{"X", "1"}}},
    {"nothing is trimmed", " X , 1 ", {{" X ", " 1 "}}},
    {"a carriage return stays in the value", "X,1\r\nY,2", {{"X", "1\r"}, {"Y", "2"}}},
    {"empty name and empty value", ",v\nX,", {{"", "v"}, {"X", ""}}},
    {"the cookie prefix is case-sensitive",
     ".aspnetcore.Session,abc",
     {{".aspnetcore.Session", "abc"}}},
    {"any name starting with the prefix is a cookie",
     ".AspNetCoreX,1",
     {{"cookie", ".AspNetCoreX=1"}}},
    {"two session cookies are joined",
     ".AspNetCore.Session,a\n.AspNetCore.Antiforgery,b",
     {{"cookie", ".AspNetCore.Session=a; .AspNetCore.Antiforgery=b"}}},
    {"a cookie line joins a host cookie of any case",
     "Cookie,lang=en\n.AspNetCore.Session,a",
     {{"Cookie", "lang=en; .AspNetCore.Session=a"}}},
    {"a repeated header keeps its first value", "X,1\nx,2", {{"X", "1"}}},
};

TEST(ConvertHeaderStringToDict, Table) {
    // The repeated header in the last case logs an error; the capture is in place for it, though
    // its content is checked in the next test.
    engine::LogCapture log;
    for (const HeaderCase& c : headerCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MenuGetter::ConvertHeaderStringToDict(c.text), c.expected);
    }
}

TEST(ConvertHeaderStringToDict, RepeatedHeaderIsLoggedWithoutItsNameOrValues) {
    engine::LogCapture log;
    MenuGetter::ConvertHeaderStringToDict("X-Token,secret1\nX-Token,secret2");
    // Stops the test if nothing was logged, since the loop below would then pass without checking
    // an entry.
    ASSERT_TRUE(log.ContainsError("twice"));
    for (const engine::LogEntry& entry : log.Entries()) {
        EXPECT_EQ(entry.message.find("secret"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("X-Token"), std::string::npos) << entry.message;
    }
}

TEST(SetRequestHeaders, SetsEveryEntryInTheDictionarysOrder) {
    engine::HttpRequest request = engine::HttpRequest::Get("http://127.0.0.1/");
    request.SetRequestHeader("X-Old", "stays");
    // "x-old" matches "X-Old" regardless of case, so the value is replaced while the name keeps
    // the spelling it was first set with.
    Extentions::SetRequestHeaders(request, {{"cookie", "a=1"}, {"B", "2"}, {"x-old", "new"}});
    const std::vector<engine::HttpRequest::Header> expected = {
        {"X-Old", "new"}, {"B", "2"}, {"cookie", "a=1"}};
    // The map orders "B" < "cookie" < "x-old"; the replaced header keeps its place.
    EXPECT_EQ(request.Headers(), expected);
}

struct BodyCase {
    const char* name;
    std::string email;
    std::string password;
    std::string expected;
};

const BodyCase bodyCases[] = {
    {"plain", "cook@bistro.example", "demo",
     R"({ "userName": "cook@bistro.example", "password": "demo" })"},
    {"empty texts", "", "", R"({ "userName": "", "password": "" })"},
    {"quotes", R"(a"b)", R"(")", R"({ "userName": "a\"b", "password": "\"" })"},
    {"backslashes", R"(a\b)", R"(\\)", R"({ "userName": "a\\b", "password": "\\\\" })"},
    {"named control characters", "a\nb", "\t\r\b\f",
     R"({ "userName": "a\nb", "password": "\t\r\b\f" })"},
    {"other control characters", std::string("\x01", 1), std::string("\x1f\0", 2),
     R"({ "userName": "\u0001", "password": "\u001f\u0000" })"},
    {"DEL and slash stay", "a/b", "\x7f", "{ \"userName\": \"a/b\", \"password\": \"\x7f\" }"},
    {"non-ASCII stays as UTF-8", "кухар@bistro.example", "пароль🍕",
     R"({ "userName": "кухар@bistro.example", "password": "пароль🍕" })"},
};

TEST(SignInBody, Table) {
    for (const BodyCase& c : bodyCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MenuGetter::SignInBody(c.email, c.password), c.expected);
    }
}

// Whatever the texts hold, a JSON reader gets them back unchanged.
TEST(SignInBody, EveryByteRoundTripsThroughAJsonReader) {
    std::string everyCharacter;
    // Covers the whole ASCII range from 0, so the zero byte, the quote and the backslash all pass
    // through the escaping.
    for (int c = 0; c < 0x80; ++c) {
        everyCharacter += static_cast<char>(c);
    }
    everyCharacter += "ünïcödé ✓";
    // The extra "p" makes the two texts differ, so swapped fields would be noticed.
    const std::string body = MenuGetter::SignInBody(everyCharacter, "p" + everyCharacter);
    std::string userName;
    std::string password;
    std::string error;
    ASSERT_TRUE(engine::ReadJsonRecord(
        body,
        [&](engine::JsonRecordReader& json) {
            return json.Field("userName", userName) && json.Field("password", password);
        },
        &error))
        << error;
    EXPECT_EQ(userName, everyCharacter);
    EXPECT_EQ(password, "p" + everyCharacter);
}

}  // namespace
