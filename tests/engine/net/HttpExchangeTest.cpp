/*
 * Runs real HTTP exchanges against local servers and checks both ends: the response the caller
 * gets and the request the server saw. The main fixture registers its routes and starts the server
 * in its constructor, after which a test fetches a URL and compares the reply with the server's
 * record of the last request. Parameterised suites derive from that fixture to cover bodies,
 * status codes, cookie lines and redirects. Cookies live in a store belonging to the engine, so a
 * login in one request affects the later ones of the same test.
 */
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/net/Http.h"
#include "engine/net/HttpFixture.h"
#include "engine/util/Log.h"

using engine::HttpRequest;
using engine::HttpResponse;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// Accented Latin and Cyrillic letters take several bytes each in UTF-8, so a wrong conversion on
// the way would change the text.
const std::string kText = "Crème brûlée, борщ";

// Gives 4 × 256 = 1024 bytes in which each byte value occurs four times. NUL bytes and values
// above 127 expose code that treats a body as a C string or as text.
std::string AllByteValues() {
    std::string bytes;
    for (int round = 0; round < 4; ++round) {
        for (int b = 0; b < 256; ++b) {
            bytes.push_back(static_cast<char>(b));
        }
    }
    return bytes;
}

class HttpExchangeTest : public nettest::HttpServerTest {
protected:
    HttpExchangeTest() {
        auto& http = server.http;
        http.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kText, "text/plain; charset=utf-8");
        });
        http.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(AllByteValues(), "application/octet-stream");
        });
        http.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "application/octet-stream");
        });
        // The number in the path becomes the reply's status, so /status/404 answers 404 with the
        // text "status 404".
        http.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status " + std::string(req.matches[1]), "text/plain");
        });
        http.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            // Set on the redirect reply alone, so finding it in the final response would mean the
            // headers of two replies were mixed.
            res.set_header("X-Hop", "first");
            res.set_redirect("/text");
        });
        http.Get("/throttled", [](const httplib::Request&, httplib::Response& res) {
            res.status = 429;
            res.set_header("Retry-After", "120");
            res.set_header("X-Note", "one");
            // set_header adds a line rather than replacing one, so the reply carries X-Note twice.
            res.set_header("X-Note", "two");
            res.set_content("slow down", "text/plain");
        });
        http.Get("/moved-to-ftp", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server.Url("/text", "ftp"));
        });
        http.Get("/moved-to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // Lets a test pick both the redirect's target and its status through the query, for GET
        // and POST alike.
        const auto away = [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect(req.get_param_value("to"), std::stoi(req.get_param_value("status")));
        };
        http.Get("/away", away);
        http.Post("/away", away);
        http.Get("/login", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "session=abc123; Path=/; HttpOnly");
            res.set_content("welcome", "text/plain");
        });
        http.Get("/whoami", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Cookie"), "text/plain");
        });
        // Comes last, so that all routes are in place before the first request can arrive.
        server.Start();
    }
};

TEST_F(HttpExchangeTest, GetReadsTheReplyAsTextAndAsBytes) {
    const HttpResponse text = Fetch(HttpRequest::Get(server.Url("/text")));
    EXPECT_EQ(text.statusCode, 200);
    EXPECT_FALSE(text.connectionError);
    EXPECT_FALSE(text.httpError);
    EXPECT_EQ(text.text, kText);
    EXPECT_EQ(server.Last().method, "GET");

    const HttpResponse bytes = Fetch(HttpRequest::Get(server.Url("/bytes")));
    const std::string expected = AllByteValues();
    // The expected chars are converted to unsigned bytes first, as a char above 127 may be
    // negative and would not compare equal to its uint8_t.
    EXPECT_THAT(bytes.bytes(),
                ElementsAreArray(std::vector<std::uint8_t>(expected.begin(), expected.end())));
}

// One upload: the type passed with the body, an optional header that competes with it, and the
// type that must win.
struct PostCase {
    const char* name;
    std::string body;
    std::string contentType;
    const char* explicitContentType;  // set as a header as well, or nullptr
    std::string expectedContentType;  // as the server sees it; empty = no such header
};

void PrintTo(const PostCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpPost : public HttpExchangeTest, public ::testing::WithParamInterface<PostCase> {};

// The echo route sends the body back, so a single exchange checks the upload and the download; the
// server's record then tells which side is wrong if they differ.
TEST_P(HttpPost, UploadsTheBodyByteForByteWithItsContentType) {
    const PostCase& c = GetParam();
    HttpRequest request = HttpRequest::Post(server.Url("/echo"), c.body, c.contentType);
    if (c.explicitContentType != nullptr) {
        request.SetRequestHeader("Content-Type", c.explicitContentType);
    }
    const HttpResponse response = Fetch(request);
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.text, c.body);
    const nettest::SeenRequest seen = server.Last();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.body, c.body);
    // Counted in bytes, so the 1024-byte body with NULs must announce 1024, and the empty body
    // must still announce 0.
    EXPECT_EQ(seen.Header("Content-Length"), std::to_string(c.body.size()));
    // Checking the count as well as the value catches a type sent twice, once from the body and
    // once from the explicit header.
    EXPECT_EQ(seen.HeaderCount("Content-Type"), c.expectedContentType.empty() ? 0u : 1u);
    EXPECT_EQ(seen.Header("Content-Type"), c.expectedContentType);
    // curl can add "Expect: 100-continue" to large uploads and wait for the server's go-ahead; no
    // body here, not even the one of 2 MiB, may cause that.
    EXPECT_EQ(seen.HeaderCount("Expect"), 0u);
}

// The cases cover the ends of the range, from no body to 2 << 20 = 2,097,152 bytes. An empty
// content type must lead to no header at all, since curl by default labels a POST as a form.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpPost,
    ::testing::Values(
        PostCase{"Json", R"({ "userName": "ana@bistro.example", "password": "p\"w\\d" })",
                 "application/json", nullptr, "application/json"},
        PostCase{"BinaryWithNulBytes", AllByteValues(), "application/octet-stream", nullptr,
                 "application/octet-stream"},
        // Large enough that curl would otherwise wait for "100 Continue".
        PostCase{"LargeBody", std::string(2 << 20, 'x'), "text/plain", nullptr, "text/plain"},
        PostCase{"HeaderWinsOverTheBodyType", "{}", "text/plain", "application/json",
                 "application/json"},
        PostCase{"NoTypeSendsNoneRatherThanAFormType", "raw", "", nullptr, ""},
        PostCase{"EmptyBody", "", "text/plain", nullptr, "text/plain"}),
    [](const auto& info) { return std::string(info.param.name); });

using HttpRequestHead = nettest::HttpTest;

// Reads the raw bytes of the request from a plain listener, because a parsed header map would lose
// the order and the exact spelling of the lines.
TEST_F(HttpRequestHead, CarriesTheHeadersInOrderWithTheirLastValue) {
    nettest::StalledServer listener;
    HttpRequest request = HttpRequest::Get(listener.Url("/api/Menu/GetMenu"));
    request.SetRequestHeader("X-Device", "tablet");
    request.SetRequestHeader("cookie", ".AspNetCore.Session=first");
    request.SetRequestHeader("X-Empty", "");
    // Names match without regard to case, so this replaces the value set under "cookie" above
    // instead of adding a second cookie.
    request.SetRequestHeader("Cookie", ".AspNetCore.Session=second");
    auto outcome = nettest::Begin(NewRequester(), request);
    // No reply is awaited here. Stepping through some 30 frames gives the transfer time to connect
    // and send its head, which is then read from the listener.
    int frames = 0;
    StepUntil([&] { return ++frames > 30; });

    const std::string head = listener.ReceiveRequestHead();
    EXPECT_THAT(head, StartsWith("GET /api/Menu/GetMenu HTTP/1.1\r\n"));
    // X-Device is followed directly by X-Empty although a cookie was set between them, since
    // cookies do not travel as ordinary headers. An empty value still sends its header line.
    EXPECT_THAT(head, HasSubstr("\r\nX-Device: tablet\r\nX-Empty:\r\n"));
    // The cookies go on the one Cookie line that the cookie store's cookies also use.
    EXPECT_THAT(head, HasSubstr("\r\nCookie: .AspNetCore.Session=second\r\n"));
    // Leaving out the first letter matches "cookie:" and "Cookie:" alike; the first and last match
    // being at the same place means there is just one.
    EXPECT_EQ(head.find("ookie:"), head.rfind("ookie:")) << "one Cookie line";
    EXPECT_THAT(head, Not(HasSubstr("first")));
}

struct StatusCase {
    int status;
    bool httpError;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.status;
}

class HttpStatus : public HttpExchangeTest, public ::testing::WithParamInterface<StatusCase> {};

// An error status is still a complete reply, so its code and text must reach the caller, unlike a
// connection error, which has neither.
TEST_P(HttpStatus, AnErrorStatusIsAnHttpErrorThatKeepsTheReplyText) {
    const StatusCase& c = GetParam();
    const HttpResponse response =
        Fetch(HttpRequest::Get(server.Url("/status/" + std::to_string(c.status))));
    EXPECT_EQ(response.statusCode, c.status);
    EXPECT_EQ(response.httpError, c.httpError);
    EXPECT_FALSE(response.connectionError);
    EXPECT_EQ(response.text, "status " + std::to_string(c.status));
    // The error text is filled exactly when the status counts as an error.
    EXPECT_EQ(response.error.empty(), !c.httpError);
}

// The limit lies between 399 and 400: the first is a success here, the second an error. 460 shows
// that a code without a standard meaning follows the same rule.
INSTANTIATE_TEST_SUITE_P(Cases, HttpStatus,
                         ::testing::Values(StatusCase{200, false}, StatusCase{201, false},
                                           StatusCase{399, false}, StatusCase{400, true},
                                           StatusCase{404, true}, StatusCase{460, true},
                                           StatusCase{500, true}),
                         [](const auto& info) { return std::to_string(info.param.status); });

TEST_F(HttpExchangeTest, AnErrorReplyKeepsItsHeadersInOrderFoundInAnyLetterCase) {
    const HttpResponse response = Fetch(HttpRequest::Get(server.Url("/throttled")));
    EXPECT_EQ(response.statusCode, 429);
    // Stops the test if the header is missing, as the next line dereferences the pointer.
    ASSERT_NE(response.FindHeader("retry-after"), nullptr);
    EXPECT_EQ(*response.FindHeader("retry-after"), "120");
    EXPECT_EQ(engine::RetryAfterSeconds(response), 120);
    std::vector<std::string> notes;
    // Walks the whole list because FindHeader gives only the first of several headers with one
    // name.
    for (const auto& [name, value] : response.headers) {
        if (name == "X-Note") {
            notes.push_back(value);
        }
    }
    EXPECT_EQ(notes, (std::vector<std::string>{"one", "two"}));
    // Of the two X-Note lines the first one wins, and the lookup ignores case.
    EXPECT_EQ(*response.FindHeader("X-NOTE"), "one");
    EXPECT_EQ(response.FindHeader("X-Missing"), nullptr);
}

TEST_F(HttpExchangeTest, FollowsRedirectsWithinHttpOnly) {
    const HttpResponse moved = Fetch(HttpRequest::Get(server.Url("/moved")));
    EXPECT_EQ(moved.statusCode, 200);
    EXPECT_EQ(moved.text, kText);
    // The headers are those of the reply that ended the transfer, not of the redirect.
    EXPECT_EQ(moved.FindHeader("X-Hop"), nullptr);
    // Without this check the missing X-Hop could also mean that no headers were kept at all.
    EXPECT_NE(moved.FindHeader("Content-Type"), nullptr);

    // The redirect itself arrives over HTTP, but its target uses another scheme. The caller must
    // then see no reply at all: status 0 and no text, not the redirect's own 302.
    for (const char* path : {"/moved-to-ftp", "/moved-to-file"}) {
        engine::LogCapture log;
        const HttpResponse refused = Fetch(HttpRequest::Get(server.Url(path)));
        EXPECT_TRUE(refused.connectionError) << path;
        EXPECT_EQ(refused.statusCode, 0) << path;
        EXPECT_TRUE(refused.text.empty()) << path;
        // The log gives the address that was asked for, not the one the redirect pointed to.
        EXPECT_TRUE(log.ContainsError(server.Url(path))) << path;
    }
}

TEST_F(HttpExchangeTest, CookiesOfOneReplyGoWithEveryLaterRequestUntilCleared) {
    // Shows that the store starts empty, so the cookie seen below can only come from the login.
    EXPECT_EQ(Fetch(HttpRequest::Get(server.Url("/whoami"))).text, "");
    Fetch(HttpRequest::Get(server.Url("/login")));
    EXPECT_EQ(Fetch(HttpRequest::Get(server.Url("/whoami"))).text, "session=abc123");
    EXPECT_EQ(Fetch(HttpRequest::Post(server.Url("/echo"), "x", "text/plain")).text, "x");
    // The cookie went with a POST to another path too, as it was set for Path=/.
    EXPECT_EQ(server.Last().Header("Cookie"), "session=abc123");

    engine::Http::ClearCookies();
    EXPECT_EQ(Fetch(HttpRequest::Get(server.Url("/whoami"))).text, "");
    // An empty reply could also come from an empty Cookie header; the count proves that none was
    // sent.
    EXPECT_EQ(server.Last().HeaderCount("Cookie"), 0u);
}

struct CookieCase {
    const char* name;
    bool storeHoldsOne;             // the service set "session=abc123" earlier
    const char* requestHeaderName;  // nullptr: the request sets no cookie of its own
    const char* expected;           // the one Cookie line the service sees
};

class HttpCookieLine : public HttpExchangeTest, public ::testing::WithParamInterface<CookieCase> {};

// The login fills the store first where the case asks for it. The request then adds its own
// cookies, and the server must see both sets joined on one line.
TEST_P(HttpCookieLine, StoredCookiesAndTheRequestsOwnGoOutAsOneLine) {
    const CookieCase& c = GetParam();
    if (c.storeHoldsOne) {
        Fetch(HttpRequest::Get(server.Url("/login")));
    }
    HttpRequest request = HttpRequest::Get(server.Url("/whoami"));
    if (c.requestHeaderName != nullptr) {
        // A single header value may hold several cookies; it is passed on as it stands.
        request.SetRequestHeader(c.requestHeaderName, ".AspNetCore.Session=s1; theme=dark");
    }
    EXPECT_EQ(Fetch(request).text, c.expected);
    EXPECT_EQ(server.Last().HeaderCount("Cookie"), 1u);
}

// Stored cookies come first, then the request's, joined by "; ". The spelling of the header name
// makes no difference, so "cookie" and "COOKIE" give the same line.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpCookieLine,
    ::testing::Values(CookieCase{"StoreAndRequest", true, "cookie",
                                 "session=abc123; .AspNetCore.Session=s1; theme=dark"},
                      CookieCase{"StoreAndRequestInCapitals", true, "COOKIE",
                                 "session=abc123; .AspNetCore.Session=s1; theme=dark"},
                      CookieCase{"RequestOnly", false, "Cookie",
                                 ".AspNetCore.Session=s1; theme=dark"},
                      CookieCase{"StoreOnly", true, nullptr, "session=abc123"}),
    [](const auto& info) { return std::string(info.param.name); });

// One redirect: how the request starts out, the status that sends it on, and the method and body
// that must arrive at the second server.
struct RedirectCase {
    const char* name;
    bool post;
    int status;
    const char* methodThere;
    const char* bodyThere;
};

class HttpCookieRedirect : public HttpExchangeTest,
                           public ::testing::WithParamInterface<RedirectCase> {};

// A redirect may lead anywhere; the session the request carries stays with its own host, and
// the request goes on there as curl would take it.
TEST_P(HttpCookieRedirect, TheRequestsCookiesStayBehindWhenARedirectLeadsToAnotherHost) {
    const RedirectCase& c = GetParam();
    nettest::LocalServer elsewhere;
    const auto whoami = [](const httplib::Request& req, httplib::Response& res) {
        // This server goes before the engine that keeps its connections alive.
        res.set_header("Connection", "close");
        res.set_content("cookies: " + req.get_header_value("Cookie"), "text/plain");
    };
    elsewhere.http.Get("/whoami", whoami);
    elsewhere.http.Post("/whoami", whoami);
    elsewhere.Start();

    // The target can go unescaped as the last parameter because it holds no "&" that would cut it
    // short.
    const std::string away =
        server.Url("/away?status=" + std::to_string(c.status) + "&to=" + elsewhere.Url("/whoami"));
    HttpRequest request =
        c.post ? HttpRequest::Post(away, "order=7", "text/plain") : HttpRequest::Get(away);
    // Cookie must stay behind while X-Device, an ordinary header, must go along; together they
    // show that only the cookie is held back.
    request.SetRequestHeader("Cookie", ".AspNetCore.Session=s1");
    request.SetRequestHeader("X-Device", "tablet");
    const HttpResponse response = Fetch(request);

    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.text, "cookies: ");
    // Last is meaningful only if a request arrived, and exactly one shows the redirect was
    // followed once.
    ASSERT_EQ(elsewhere.SeenCount(), 1);
    const nettest::SeenRequest there = elsewhere.Last();
    EXPECT_EQ(there.HeaderCount("Cookie"), 0u);
    EXPECT_EQ(there.Header("X-Device"), "tablet");
    EXPECT_EQ(there.method, c.methodThere);
    EXPECT_EQ(there.body, c.bodyThere);
    // Without this the test would also pass if the cookie had not been sent to anyone.
    EXPECT_EQ(server.Last().Header("Cookie"), ".AspNetCore.Session=s1") << "the first host has it";
}

// A 302 or 303 turns a POST into a GET and drops its body, whereas 307 repeats method and body, so
// "order=7" arrives again. A GET stays a GET, also with 308.
INSTANTIATE_TEST_SUITE_P(Cases, HttpCookieRedirect,
                         ::testing::Values(RedirectCase{"Get302", false, 302, "GET", ""},
                                           RedirectCase{"Post303", true, 303, "GET", ""},
                                           RedirectCase{"Post302", true, 302, "GET", ""},
                                           RedirectCase{"Post307", true, 307, "POST", "order=7"},
                                           RedirectCase{"Get308", false, 308, "GET", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The login goes through the fixture's engine, which is still alive when the second one asks. The
// empty reply therefore shows that the two stores are separate, not that the first was cleared.
TEST_F(HttpExchangeTest, AnotherEngineStartsWithAnEmptyCookieStore) {
    Fetch(HttpRequest::Get(server.Url("/login")));
    testsupport::TempDir otherDir;
    engine::Engine other{engine::EngineConfig{otherDir.str(), 1u}};
    auto outcome = nettest::Begin(*other.CreateObject("r").AddComponent<nettest::Requester>(),
                                  HttpRequest::Get(server.Url("/whoami")));
    // The second engine has to be stepped here by hand, since its requests advance only with its
    // own frames.
    ASSERT_TRUE(nettest::StepUntil(other, [&] { return outcome->response.has_value(); }));
    EXPECT_EQ(outcome->response->text, "");
}

}  // namespace
