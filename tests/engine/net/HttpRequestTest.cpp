#include "engine/net/HttpRequest.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/util/Log.h"

using engine::HttpRequest;
using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

TEST(HttpRequestHeaders, KeepFirstSetOrderAndTheLastValueOfANameInAnyCase) {
    HttpRequest request = HttpRequest::Get("http://127.0.0.1/");
    request.SetRequestHeader("cookie", "a=1");
    request.SetRequestHeader("X-Device", "tablet");
    request.SetRequestHeader("Cookie", "a=2");
    request.SetRequestHeader("X-Empty", "");
    EXPECT_THAT(request.Headers(), ElementsAre(Pair("cookie", "a=2"), Pair("X-Device", "tablet"),
                                               Pair("X-Empty", "")));
    ASSERT_NE(request.FindHeader("COOKIE"), nullptr);
    EXPECT_EQ(*request.FindHeader("COOKIE"), "a=2");
    EXPECT_EQ(request.FindHeader("Cookies"), nullptr);
}

struct BadHeader {
    std::string name;
    std::string value;
};

class HttpRequestBadHeader : public ::testing::TestWithParam<BadHeader> {};

// Each would let the caller's text become extra header lines or break the request line.
TEST_P(HttpRequestBadHeader, IsRefusedWithALogLineThatHoldsNoValue) {
    engine::LogCapture log;
    HttpRequest request = HttpRequest::Get("http://127.0.0.1/");
    request.SetRequestHeader("X-Kept", "yes");
    request.SetRequestHeader(GetParam().name, GetParam().value);
    EXPECT_THAT(request.Headers(), ElementsAre(Pair("X-Kept", "yes")));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Error);
    EXPECT_FALSE(log.Contains("s3cret"));
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpRequestBadHeader,
                         ::testing::Values(BadHeader{"X-Token", "s3cret\r\nX-Injected: 1"},
                                           BadHeader{"X-Token", "s3cret\nmore"},
                                           BadHeader{"X-Token", std::string("s3cret\0tail", 11)},
                                           BadHeader{"X-Token: s3cret", "v"},
                                           BadHeader{"Bad Name", "s3cret"},
                                           BadHeader{"", "s3cret"}));

TEST(HttpRequestHeaders, ABadHeaderLeavesAnEarlierValueOfTheSameNameAlone) {
    engine::LogCapture log;
    HttpRequest request = HttpRequest::Get("http://127.0.0.1/");
    request.SetRequestHeader("X-Token", "good");
    request.SetRequestHeader("X-Token", "bad\r\n");
    EXPECT_THAT(request.Headers(), ElementsAre(Pair("X-Token", "good")));
}

struct RetryAfterCase {
    const char* value;  // nullptr: the reply has no Retry-After
    std::optional<long> seconds;
};

TEST(HttpRetryAfter, IsReadAsWholeSecondsAndAnythingElseAsNoWait) {
    const RetryAfterCase cases[] = {
        {"120", 120},
        {"0", 0},
        {" 45\t", 45},
        {"900", 900},
        {nullptr, std::nullopt},
        {"", std::nullopt},
        {"-5", std::nullopt},
        {"1.5", std::nullopt},
        {"12 seconds", std::nullopt},
        {"Wed, 21 Oct 2015 07:28:00 GMT", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const RetryAfterCase& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(none)");
        engine::HttpResponse response;
        response.headers.emplace_back("Content-Type", "text/plain");
        if (c.value != nullptr) {
            response.headers.emplace_back("retry-after", c.value);
        }
        EXPECT_EQ(engine::RetryAfterSeconds(response), c.seconds);
    }
}

}  // namespace
