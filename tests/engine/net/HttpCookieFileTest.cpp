// The cookie store kept in a file across runs: each run is a fresh Engine, as a new start of
// the game is.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/files/Files.h"
#include "engine/net/Http.h"
#include "engine/net/HttpFixture.h"
#include "engine/util/Log.h"
#include "support/TempDir.h"

namespace {

using engine::Files;
using engine::Http;
using engine::HttpRequest;

// A distinctive value, so that searching the cookie file or the log for it can match nothing but
// this cookie.
constexpr const char* sessionValue = "s3ssion-abc123";

// The server comes from a base class, so it is built before the members below and destroyed after
// them. The engine in run can therefore shut down while the server it talked to still exists.
class HttpCookieFileTest : public nettest::ServerFirst, public ::testing::Test {
protected:
    HttpCookieFileTest() {
        auto& http = server.http;
        http.Get("/login", [](const httplib::Request&, httplib::Response& res) {
            // Max-Age gives this cookie an expiry an hour ahead, which is what makes it eligible
            // for the file.
            res.set_header("Set-Cookie", std::string("session=") + sessionValue +
                                             "; Path=/; Max-Age=3600; HttpOnly");
            // With neither Max-Age nor Expires this cookie lasts only as long as the client's run.
            res.set_header("Set-Cookie", "tab=menu; Path=/");
            res.set_content("welcome", "text/plain");
        });
        http.Get("/logout", [](const httplib::Request&, httplib::Response& res) {
            // Max-Age=0 makes the cookie expire at once, so the client drops the session it held.
            res.set_header("Set-Cookie", "session=; Path=/; Max-Age=0");
            res.set_content("bye", "text/plain");
        });
        http.Get("/whoami", [](const httplib::Request& req, httplib::Response& res) {
            // Echoes the Cookie header, so the reply text shows what the store sent; it is empty
            // when no cookie came.
            res.set_content(req.get_header_value("Cookie"), "text/plain");
        });
        server.Start();
        NewRun();
    }

    // A new start: a fresh Engine, and so a fresh, empty cookie store.
    void NewRun() {
        // The old engine is destroyed before the next is built. Both use the same data directory,
        // so what a run left on disk is there for the one after it.
        run.reset();
        run.emplace(engine::EngineConfig{data.str(), 1u});
    }

    std::string Fetch(const std::string& path) {
        auto& owner = *run->CreateObject("requester").AddComponent<nettest::Requester>();
        auto outcome = nettest::Begin(owner, HttpRequest::Get(server.Url(path)));
        if (!nettest::StepUntil(*run, [&] { return outcome->response.has_value(); })) {
            ADD_FAILURE() << "no response to " << path;
            return "<none>";
        }
        return outcome->response->text;
    }

    std::string CookieFile() const { return (data.path / "cookies").string(); }

    // The cookies of a Cookie line, whose order is the store's own.
    static std::set<std::string> SortedCookies(const std::string& line) {
        // For "a=1; b=2" the first separator is at 3, so "a=1" goes in and at becomes 5. The next
        // find gives npos, which min cuts to the size 8, so "b=2" goes in and at becomes 10,
        // ending the loop. An empty line gives a set holding one empty string.
        std::set<std::string> cookies;
        for (std::size_t at = 0; at <= line.size();) {
            const std::size_t end = std::min(line.find("; ", at), line.size());
            cookies.insert(line.substr(at, end - at));
            at = end + 2;
        }
        return cookies;
    }

    // Builds one line of the Netscape cookie format: host, subdomain flag, path, secure flag,
    // expiry in Unix seconds, name and value, separated by tabs.
    static std::string Line(const std::string& name, const std::string& value,
                            std::int64_t expiry) {
        return "127.0.0.1\tFALSE\t/\tFALSE\t" + std::to_string(expiry) + "\t" + name + "\t" + value;
    }

    // Declared before run, so the directory is removed only after the engine that uses it is gone.
    testsupport::TempDir data;
    engine::LogCapture log;
    std::optional<engine::Engine> run;
};

TEST_F(HttpCookieFileTest, ALastingCookieOutlivesTheRunInAFileOnlyItsOwnerReads) {
    EXPECT_EQ(Http::SaveCookies(), 0) << "without a file nothing is kept";
    // The result counts the cookies read in; the file does not exist yet, so it is 0.
    EXPECT_EQ(Http::KeepCookiesIn(CookieFile()), 0);
    Fetch("/login");
    EXPECT_EQ(Fetch("/whoami"), std::string("session=") + sessionValue + "; tab=menu");
    // Two cookies are in the store but only session has an expiry, so one is written.
    EXPECT_EQ(Http::SaveCookies(), 1);

    struct stat status {};
    ASSERT_EQ(::stat(CookieFile().c_str(), &status), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const std::string kept = Files::ReadText(CookieFile()).value_or("");
    EXPECT_NE(kept.find(sessionValue), std::string::npos);
    EXPECT_EQ(kept.find("tab"), std::string::npos) << "a cookie of the process is not kept";

    NewRun();
    EXPECT_EQ(Fetch("/whoami"), "") << "a new run starts with an empty store";
    // The cookie comes back only through this call, which reads the file written by the first run.
    EXPECT_EQ(Http::KeepCookiesIn(CookieFile()), 1);
    EXPECT_EQ(Fetch("/whoami"), std::string("session=") + sessionValue);
    EXPECT_FALSE(log.Contains(sessionValue));
}

TEST_F(HttpCookieFileTest, ClearingEmptiesTheStoreAndDeletesTheFile) {
    Http::KeepCookiesIn(CookieFile());
    Fetch("/login");
    ASSERT_EQ(Http::SaveCookies(), 1);
    // One call has to do both: empty the store in memory and remove the copy on disk, or the
    // session would return at the next start.
    Http::ClearCookies();
    EXPECT_FALSE(Files::Exists(CookieFile()));
    EXPECT_EQ(Fetch("/whoami"), "");

    NewRun();
    EXPECT_EQ(Http::KeepCookiesIn(CookieFile()), 0);
    EXPECT_EQ(Fetch("/whoami"), "");
    EXPECT_FALSE(log.Contains("cannot")) << "a missing file is no failure";
}

TEST_F(HttpCookieFileTest, AStoreWithoutLastingCookiesDeletesTheOldFile) {
    Http::KeepCookiesIn(CookieFile());
    Fetch("/login");
    ASSERT_EQ(Http::SaveCookies(), 1);

    NewRun();
    ASSERT_EQ(Http::KeepCookiesIn(CookieFile()), 1);
    // The session was loaded from the file and is now expired by the server, so nothing lasting
    // remains to save.
    Fetch("/logout");
    EXPECT_EQ(Fetch("/whoami"), "");
    // With nothing to write, saving removes the earlier file instead of leaving the ended session
    // in it.
    EXPECT_EQ(Http::SaveCookies(), 0);
    EXPECT_FALSE(Files::Exists(CookieFile()));
}

TEST_F(HttpCookieFileTest, OnlyCookiesStillAheadOfTheirExpiryJoinTheStore) {
    const std::int64_t now = std::time(nullptr);
    // Of these eight lines two are still valid and three are malformed: free text, an expiry that
    // is no number, and a line one field short. The expired cookie, the one with expiry 0 and the
    // blank line are skipped without counting as malformed.
    const std::string lines[] = {
        Line("kept", "yes", now + 3600),
        Line("expired", "no", now - 60),
        Line("forRunOnly", "no", 0),
        "not a cookie line secretvalue",
        "127.0.0.1\tFALSE\t/\tFALSE\tsoon\tbad\tsecretvalue",
        "127.0.0.1\tFALSE\t/\t" + std::to_string(now + 3600) + "\tshort\tsecretvalue",
        "",
        Line("alsoKept", "1", now + 60),
    };
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    ASSERT_TRUE(Files::WriteText(CookieFile(), text, engine::FileAccess::OwnerOnly));

    EXPECT_EQ(Http::KeepCookiesIn(CookieFile()), 2);
    // Compared as a set, since the order in which the store sends its cookies is not part of the
    // contract.
    EXPECT_EQ(SortedCookies(Fetch("/whoami")), (std::set<std::string>{"alsoKept=1", "kept=yes"}));
    EXPECT_TRUE(log.ContainsError("3 line(s) of the cookie file"));
    // The malformed lines all carry this word, so the error may give their number but not their
    // content.
    EXPECT_FALSE(log.Contains("secretvalue"));
}

}  // namespace
