/*
 * Checks what a caller sees, and what the log says, when an HTTP request cannot give a usable
 * reply. The fixture's server offers replies of a chosen size, while other cases use an unused
 * port, a stalled listener or a TLS server with a self-signed certificate. These failures share
 * one form, asserted by a common helper: a connection error with status 0, no text and a reason.
 * Limits are set on the engine's HTTP service before the fetch they should apply to. The last test
 * keeps sensitive parts of a request out of the log.
 */
#include <algorithm>
#include <cstddef>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/net/Http.h"
#include "engine/net/HttpFixture.h"
#include "engine/net/TestCertificate.h"
#include "engine/util/Log.h"
#include "support/TempDir.h"

using engine::HttpRequest;
using engine::HttpResponse;
using ::testing::HasSubstr;

namespace {

// Connection error and HTTP error exclude each other: without a reply there is no status to judge,
// and a partly received body must not show up as text.
void ExpectNoReply(const HttpResponse& response) {
    EXPECT_TRUE(response.connectionError);
    EXPECT_FALSE(response.httpError);
    EXPECT_EQ(response.statusCode, 0);
    EXPECT_TRUE(response.text.empty());
    EXPECT_FALSE(response.error.empty());
}

class HttpFailureTest : public nettest::HttpServerTest {
protected:
    HttpFailureTest() {
        // The whole body is known up front, so the reply announces its length and a client can
        // refuse it before reading the body.
        server.http.Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
        });
        // No Content-Length: the size only shows while the body streams in.
        server.http.Get(
            R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
                const std::size_t total = std::stoul(req.matches[1]);
                res.set_chunked_content_provider(
                    "text/plain", [total](std::size_t offset, httplib::DataSink& sink) {
                        // httplib calls this again with the number of bytes written so far. For a
                        // total of 1001 it writes ten chunks of 100, then one of min(100, 1) = 1,
                        // and at offset 1001 it ends the body.
                        if (offset >= total) {
                            sink.done();
                            return true;
                        }
                        const std::string chunk(std::min<std::size_t>(100, total - offset), 'x');
                        return sink.write(chunk.data(), chunk.size());
                    });
            });
        server.http.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("plain", "text/plain");
        });
        server.Start();
    }
};

struct NoReplyCase {
    const char* name;
    std::string url;  // with "{server}" or "{refused}" in place of host and port
};

void PrintTo(const NoReplyCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpNoReply : public HttpFailureTest, public ::testing::WithParamInterface<NoReplyCase> {};

TEST_P(HttpNoReply, IsAConnectionErrorWithALogLine) {
    // A copy, because the placeholder is replaced by an address known only once the test runs.
    std::string url = GetParam().url;
    for (const auto& [placeholder, authority] :
         {std::pair<std::string, std::string>{"{server}", server.Authority()},
          {"{refused}", "127.0.0.1:" + std::to_string(nettest::UnusedPort())}}) {
        // Cases such as the file address hold no placeholder and pass through unchanged.
        if (const auto at = url.find(placeholder); at != std::string::npos) {
            url.replace(at, placeholder.size(), authority);
        }
    }
    engine::LogCapture log;
    const HttpResponse response = Fetch(HttpRequest::Get(url));
    ExpectNoReply(response);
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_TRUE(log.ContainsError("HTTP GET "));
    // The reason handed to the caller must also be in the log, so the two can be matched.
    EXPECT_TRUE(log.ContainsError(response.error));
}

// These fail at different stages: connecting, the TLS handshake, the check of the scheme, and
// parsing the address. The caller sees the same kind of result for each.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpNoReply,
    ::testing::Values(NoReplyCase{"Refused", "http://{refused}/x"},
                      NoReplyCase{"TlsToAPlainServer", "https://{server}/text"},
                      NoReplyCase{"SchemeOtherThanHttp", "ftp://{server}/text"},
                      NoReplyCase{"FileScheme", "file:///etc/hostname"},
                      NoReplyCase{"Malformed", "http://[127.0.0.1/x"}, NoReplyCase{"Empty", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpFailureTest, ACertificateThatCannotBeVerifiedIsRefused) {
    testsupport::TempDir dir;
    const std::string certificate = (dir.path / "cert.pem").string();
    const std::string key = (dir.path / "key.pem").string();
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the TLS server loads it.
    std::ofstream(certificate) << nettest::kSelfSignedCertificate;
    std::ofstream(key) << nettest::kSelfSignedKey;
    nettest::BasicLocalServer<httplib::SSLServer> tls(certificate.c_str(), key.c_str());
    // The server is invalid if it could not load the certificate or key, and the refusal below
    // would then prove nothing.
    ASSERT_TRUE(tls.http.is_valid());
    tls.http.Get("/text", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secret menu", "text/plain");
    });
    tls.Start();

    const HttpResponse response = Fetch(HttpRequest::Get(tls.Url("/text", "https")));
    ExpectNoReply(response);
    EXPECT_THAT(response.error, HasSubstr("certificate"));
    // The connection must end in the handshake, before the request with its headers is sent.
    EXPECT_EQ(tls.SeenCount(), 0);
}

struct StallCase {
    const char* name;
    long totalTimeoutMs;
    long lowSpeedSeconds;
    const char* reason;
};

void PrintTo(const StallCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpStall : public HttpFailureTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(HttpStall, AServerThatNeverAnswersEndsInAConnectionError) {
    nettest::StalledServer stalled;
    // Both limits are set in each case, with the one not under test far out of reach, so the
    // expected reason can come from one of them only.
    service().limits.totalTimeoutMs = GetParam().totalTimeoutMs;
    service().limits.lowSpeedSeconds = GetParam().lowSpeedSeconds;
    const HttpResponse response = Fetch(HttpRequest::Get(stalled.Url("/menu")));
    ExpectNoReply(response);
    EXPECT_THAT(response.error, HasSubstr(GetParam().reason));
    // A transfer that was given up must also be removed from the service, not just reported.
    EXPECT_EQ(service().InFlightCount(), 0u);
}

// The first case ends after 300 ms, long before its 600 seconds of low speed. The second allows
// 600,000 ms in total, so one second without data ends it.
INSTANTIATE_TEST_SUITE_P(Cases, HttpStall,
                         ::testing::Values(StallCase{"OverallTimeout", 300, 600, "timed out"},
                                           StallCase{"LowSpeed", 600'000, 1, "too slow"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
    const char* name;
    const char* route;
    std::size_t size;
    bool fits;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpReplyCap : public HttpFailureTest, public ::testing::WithParamInterface<SizeCase> {};

// The cap is inclusive: 1000 bytes arrive whole and 1001 are refused. A refused reply counts as
// none, so its status 200 and the bytes already read are dropped.
TEST_P(HttpReplyCap, AReplyOverTheCapIsAConnectionError) {
    const SizeCase& c = GetParam();
    constexpr std::size_t cap = 1000;
    service().limits.maxReplyBytes = cap;
    engine::LogCapture log;
    const HttpResponse response =
        Fetch(HttpRequest::Get(server.Url(std::string(c.route) + std::to_string(c.size))));
    if (c.fits) {
        EXPECT_EQ(response.statusCode, 200);
        EXPECT_EQ(response.text.size(), c.size);
        EXPECT_FALSE(response.connectionError);
    } else {
        ExpectNoReply(response);
        EXPECT_THAT(response.error, HasSubstr("larger than the limit of 1000 bytes"));
        EXPECT_TRUE(log.ContainsError(response.error));
    }
}

// Each size comes once with its length announced and once in chunks, where the excess shows only
// as the data arrives; a check of Content-Length alone would miss the chunked ones.
INSTANTIATE_TEST_SUITE_P(Cases, HttpReplyCap,
                         ::testing::Values(SizeCase{"SizedAtTheCap", "/sized/", 1000, true},
                                           SizeCase{"SizedOneOver", "/sized/", 1001, false},
                                           SizeCase{"SizedFarOver", "/sized/", 100'000, false},
                                           SizeCase{"ChunkedAtTheCap", "/chunked/", 1000, true},
                                           SizeCase{"ChunkedOneOver", "/chunked/", 1001, false},
                                           SizeCase{"ChunkedFarOver", "/chunked/", 100'000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpFailureTest, TheLogNamesTheAddressButNoQueryCredentialsHeadersOrBody) {
    const std::string refused = "127.0.0.1:" + std::to_string(nettest::UnusedPort());
    engine::LogCapture log;
    // Puts a different marker in each place that can hold something private: the user info, the
    // query, the fragment and the body, with the cookie added below.
    HttpRequest signIn =
        HttpRequest::Post("http://ana:pa55word@" + refused + "/api/Account/SignIn?token=t0ken#frag",
                          R"({ "password": "hunter2" })", "application/json");
    signIn.SetRequestHeader("cookie", ".AspNetCore.Session=s3ss10n");
    ExpectNoReply(Fetch(signIn));
    HttpRequest picture = HttpRequest::Get(server.Url("/missing?fileName=p1ct.png&key=k3y"));
    picture.SetRequestHeader("Authorization", "Bearer b3arer");
    // This request does reach the server but finds no route, so the log line for an HTTP error is
    // tested as well as the one for a failed connection.
    EXPECT_TRUE(Fetch(picture).httpError);

    // Scheme, host, port and path remain, which is enough to find the failing call; the user info
    // before the host is gone.
    EXPECT_TRUE(log.ContainsError("HTTP POST http://" + refused + "/api/Account/SignIn failed: "));
    EXPECT_TRUE(log.Contains("HTTP GET " + server.Url("/missing") + ": "));
    // One marker from each private part of both requests, so a failure names the part that leaked.
    for (const char* secret :
         {"pa55word", "t0ken", "frag", "hunter2", "s3ss10n", "p1ct", "k3y", "b3arer"}) {
        EXPECT_FALSE(log.Contains(secret)) << secret;
    }
}

}  // namespace
