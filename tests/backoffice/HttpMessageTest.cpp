/*
 * Checks the small pieces a request passes through: decoding of its target, header lookup, the key
 * a client is counted under, and the limiter that admits connections by such a key. Tables of
 * inputs drive the decoding and key tests, and the limiter test follows one sequence of admissions
 * and releases.
 */
#include <gtest/gtest.h>

#include <deque>

#include "backoffice/ConnectionLimiter.h"
#include "backoffice/HttpMessage.h"

namespace {

using backoffice::HttpRequest;

TEST(HttpMessage, DecodesThePathAndQueryValues) {
    // An absent value is nullopt, while a present one without text is "". A plus sign becomes a
    // space in the query but stays in the path, broken escapes such as %zz stay as they are, and
    // the first of repeated names wins.
    const struct {
        const char* target;
        const char* path;
        std::optional<std::string> fileName;
    } cases[] = {
        {"/api/Images/GetImage?fileName=tea.png&width=1", "/api/Images/GetImage", "tea.png"},
        {"/a%2Fb%0a?fileName=%2e%2e%2fetc", "/a/b\n", "../etc"},
        {"/a+b?fileName=a+b%20c", "/a+b", "a b c"},
        {"/?width=1&fileName=&x", "/", ""},
        {"/?fileName", "/", ""},
        {"/?fileName=first&fileName=second", "/", "first"},
        {"/?file%4Eame=encoded", "/", "encoded"},
        {"/?filename=other-case", "/", std::nullopt},
        {"/%zz%4?fileName=%zz%4", "/%zz%4", "%zz%4"},
        {"/no-query", "/no-query", std::nullopt},
    };
    for (const auto& c : cases) {
        HttpRequest request;
        request.target = c.target;
        EXPECT_EQ(request.Path(), c.path) << c.target;
        EXPECT_EQ(request.Query("fileName"), c.fileName) << c.target;
    }
}

TEST(HttpMessage, FindsHeadersWhateverTheirCase) {
    HttpRequest request;
    request.headers = {{"cookie", "a=1"}, {"Content-Type", "application/json"}, {"COOKIE", "b=2"}};
    // Header() gives the first match, while HeaderValues() below gives each match in the order
    // received.
    EXPECT_EQ(request.Header("Cookie"), "a=1");
    EXPECT_EQ(request.Header("content-type"), "application/json");
    EXPECT_EQ(request.Header("If-None-Match"), "");
    EXPECT_EQ(request.HeaderValues("Cookie"), (std::vector<std::string_view>{"a=1", "b=2"}));
}

TEST(ClientKey, CountsIpv4ByAddressAndIpv6ByNetwork) {
    // An IPv6 key keeps the first four groups, so ...:1:2::1 and ...:1:2:aaaa:... share one key
    // and ...:1:3::1 has another. An IPv4 address mapped into IPv6 counts as the IPv4 one, and
    // text that is no address is its own key.
    const struct {
        const char* address;
        const char* key;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"::ffff:10.1.2.3", "10.1.2.3"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
        {"not an address", "not an address"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(backoffice::ClientKey(c.address), c.key) << c.address;
    }
}

TEST(ConnectionLimiter, CapsEachClientAndTheWhole) {
    // Five places in all, two for each client.
    backoffice::ConnectionLimiter limiter(5, 2);
    std::deque<backoffice::ConnectionLimiter::Slot> slots;
    for (const char* client : {"a", "a", "b", "b", "c"}) {
        auto slot = limiter.TryAdmit(client);
        ASSERT_TRUE(slot) << client;
        // A place is held as long as its Slot lives, so the slot is moved into the deque to
        // outlast the loop body.
        slots.push_back(std::move(*slot));
    }
    EXPECT_FALSE(limiter.TryAdmit("a")) << "a has its two";
    EXPECT_FALSE(limiter.TryAdmit("d")) << "all five are taken";
    EXPECT_EQ(limiter.Open(), 5u);
    slots.pop_front();  // one of a's
    EXPECT_EQ(limiter.Open(), 4u);
    // Four of five places are taken now, so b is refused for its own two, while a is down to one
    // and gets in again.
    EXPECT_FALSE(limiter.TryAdmit("b"));
    EXPECT_TRUE(limiter.TryAdmit("a"));
}

}  // namespace
