/*
 * Starts the back office as a separate process and checks what a client sees: HTTP replies, exit
 * codes and the text on stderr. Most tests share a fixture whose `server` already runs on the demo
 * data, while the ServeProcess tests start their own with chosen arguments and environment.
 * GameClient ties the calls of a test together, as the session token that SignIn obtains goes out
 * with the later menu and picture requests. Tests that search the log stop the server first, so
 * that the text they search is complete.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "backoffice/support/BackOfficeProcess.h"
#include "backoffice/support/DemoServer.h"
#include "backoffice/support/GameClient.h"
#include "engine/pictures/PictureCodec.h"
#include "support/TempDir.h"

namespace {

using backofficetest::GameClient;
using backofficetest::kDemoEmail;
using backofficetest::kDemoPassword;
using backofficetest::RunBackOffice;
using backofficetest::ServerProcess;
using nlohmann::json;

// The menu is compared as parsed JSON, so key order and white space in the reply do not matter. A
// missing or broken file makes the parse throw, which fails the calling test.
json DemoMenu() {
    std::ifstream in(std::string(MENU_BACKOFFICE_DEMO_DATA) + "/menu.json");
    return json::parse(in);
}

// Views the body's own bytes as unsigned without copying them, so `body` has to outlive the call.
// The optional is empty when the bytes do not decode.
std::optional<engine::Picture> Decode(const std::string& body) {
    return engine::DecodePicture(
        std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

// The server answers such a request before taking its body and hangs up, so the client may fail
// while it is still sending the body.
void ExpectRefusedBeforeTheBody(const httplib::Result& reply, int status) {
    // A Result is true once a response was read. Without one, only a failed write is accepted; a
    // refused connection or a failed read still fails the test. On a write error there is no
    // status left to compare.
    if (reply) {
        EXPECT_EQ(reply->status, status);
    } else {
        EXPECT_EQ(reply.error(), httplib::Error::Write) << reply.error();
    }
}

using DemoServerTest = backofficetest::DemoServerFixture;

TEST_F(DemoServerTest, AnnouncesItsAddressAndPortFirst) {
    // regex_match has to cover the whole line, so extra text before or after the address fails
    // too.
    EXPECT_TRUE(
        std::regex_match(server.FirstLine(), std::regex(R"(listening on 127\.0\.0\.1:\d+)")))
        << server.FirstLine();
    // Signing in on the port parsed from that line shows that it is the port really served.
    EXPECT_EQ(GameClient(server.Port()).SignIn(kDemoEmail, kDemoPassword)->status, 200);
}

TEST(ServeProcess, StopsCleanlyOnSigintAndSigterm) {
    // Each signal gets its own process and database folder, since a stopped server cannot be
    // signalled again.
    for (const int signal : {SIGINT, SIGTERM}) {
        testsupport::TempDir folder;
        // Port 0 lets the system choose a free port, so test runs do not collide. The chosen one
        // is read back through Port().
        ServerProcess server({"--db", (folder.path / "db").string(), "--port", "0"});
        ASSERT_TRUE(server.Ready()) << server.Stderr();
        // An open kept-alive connection must not keep the server from stopping.
        GameClient game(server.Port());
        game.Http().set_keep_alive(true);
        // Nobody has signed in, so the answer is 460. The request matters only because it leaves a
        // connection open while the signal arrives.
        EXPECT_EQ(game.GetMenu()->status, 460);
        EXPECT_EQ(server.Stop(signal), 0) << signal << server.Stderr();
        EXPECT_NE(server.Stderr().find("stopped"), std::string::npos);
    }
}

TEST_F(DemoServerTest, SignInRightAndWrongGiveOneReplyForEveryWrong) {
    GameClient game(server.Port());
    const httplib::Result right = game.SignIn(kDemoEmail, kDemoPassword);
    // A Result without a response has nothing to dereference, so the test has to end here before
    // `->` is used.
    ASSERT_TRUE(right);
    EXPECT_EQ(right->status, 200);
    EXPECT_TRUE(game.Token());

    std::vector<httplib::Result> wrongs;
    // "demo" is the password seeded when the environment names none, as
    // SessionTimeoutsComeFromTheEnvironment shows. Its refusal here also shows that the fixture's
    // own password took its place.
    wrongs.push_back(GameClient(server.Port()).SignIn(kDemoEmail, "demo"));
    wrongs.push_back(GameClient(server.Port()).SignIn("nobody@menu-trainer.local", kDemoPassword));
    wrongs.push_back(GameClient(server.Port()).SignIn("", ""));
    for (const httplib::Result& wrong : wrongs) {
        ASSERT_TRUE(wrong);
        EXPECT_EQ(wrong->status, 401);
        // A wrong password, an unknown account and empty fields must give the same body, or the
        // reply would tell which accounts exist.
        EXPECT_EQ(wrong->body, wrongs[0]->body);
        EXPECT_FALSE(wrong->has_header("Set-Cookie"));
    }
    // The e-mail is not case-sensitive; the password is.
    EXPECT_EQ(GameClient(server.Port()).SignIn("Demo@Menu-Trainer.LOCAL", kDemoPassword)->status,
              200);
}

TEST_F(DemoServerTest, SessionCookieIsHttpOnlyLaxAndUnguessable) {
    GameClient game(server.Port());
    const httplib::Result reply = game.SignIn(kDemoEmail, kDemoPassword);
    ASSERT_TRUE(reply);
    const std::string cookie = reply->get_header_value("Set-Cookie");
    EXPECT_TRUE(cookie.starts_with(".AspNetCore")) << cookie;
    for (const char* flag : {"HttpOnly", "SameSite=Lax", "Path=/"}) {
        // The leading "; " makes the flag count only as an attribute of its own, not as part of
        // the cookie's value.
        EXPECT_NE(cookie.find("; " + std::string(flag)), std::string::npos) << cookie;
    }
    ASSERT_TRUE(game.Token());
    // At least 32 lower-case hex digits, which is room for 128 bits.
    EXPECT_TRUE(std::regex_match(*game.Token(), std::regex("[0-9a-f]{32,}"))) << *game.Token();
    GameClient again(server.Port());
    again.SignIn(kDemoEmail, kDemoPassword);
    // A second sign-in of the same user gets another token, so the token cannot be derived from
    // the account alone.
    EXPECT_NE(again.Token(), game.Token());
}

TEST_F(DemoServerTest, MenuNeedsALiveSession) {
    GameClient game(server.Port());
    httplib::Result refused = game.GetMenu();
    ASSERT_TRUE(refused);
    // 460 is not a registered HTTP status. The server uses it for a missing, unknown or expired
    // session, while 401 is kept for a failed sign-in.
    EXPECT_EQ(refused->status, 460);
    EXPECT_EQ(json::parse(refused->body), json::parse(R"({"error":"session expired"})"));

    // 64 hex digits have the shape of a real token, so this is refused because no such session
    // exists and not because it is malformed.
    game.SetToken(std::string(64, 'a'));
    EXPECT_EQ(game.GetMenu()->status, 460);

    ASSERT_EQ(game.SignIn(kDemoEmail, kDemoPassword)->status, 200);
    const httplib::Result menu = game.GetMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->status, 200);
    EXPECT_TRUE(menu->get_header_value("Content-Type").starts_with("application/json"));
    EXPECT_EQ(json::parse(menu->body), DemoMenu());
}

TEST_F(DemoServerTest, AStaleCookieBesideALiveOneStillServes) {
    GameClient game(server.Port());
    ASSERT_EQ(game.SignIn(kDemoEmail, kDemoPassword)->status, 200);
    // The stale token comes first on purpose: a server that looked only at the first cookie of
    // that name would answer 460.
    const httplib::Result menu = game.Http().Get(
        "/api/Menu/GetMenu", {{"Cookie", ".AspNetCore.Session=" + std::string(64, 'b') +
                                             "; .AspNetCore.Session=" + *game.Token()}});
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->status, 200);
}

TEST_F(DemoServerTest, PicturesComeScaledInTheFormatTheirNameSays) {
    GameClient game(server.Port());
    // Pictures need a session just as the menu does.
    EXPECT_EQ(game.GetImage("coffee.png", 600, 600)->status, 460);
    ASSERT_EQ(game.SignIn(kDemoEmail, kDemoPassword)->status, 200);

    // The requested size is a box that the picture is fitted into with its proportions kept. The
    // square coffee.png asked for at 100 by 50 is limited by the height and comes out 50 by 50;
    // sushi.jpg at 64 by 4096 is limited by the width. A box of 4096 gives drinks.png only 618
    // pixels, so a picture need not fill its box.
    const struct {
        const char* name;
        int width, height;
        engine::PictureFormat format;
        const char* contentType;
        int expectedWidth, expectedHeight;
    } cases[] = {
        {"coffee.png", 600, 600, engine::PictureFormat::Png, "image/png", 600, 600},
        {"sushi.jpg", 600, 600, engine::PictureFormat::Jpeg, "image/jpeg", 600, 600},
        {"coffee.png", 100, 50, engine::PictureFormat::Png, "image/png", 50, 50},
        {"sushi.jpg", 64, 4096, engine::PictureFormat::Jpeg, "image/jpeg", 64, 64},
        {"drinks.png", 4096, 4096, engine::PictureFormat::Png, "image/png", 618, 618},
    };
    for (const auto& c : cases) {
        const httplib::Result reply = game.GetImage(c.name, c.width, c.height);
        ASSERT_TRUE(reply) << c.name;
        ASSERT_EQ(reply->status, 200) << c.name << " " << reply->body;
        EXPECT_EQ(reply->get_header_value("Content-Type"), c.contentType);
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(reply->body.data()),
                              reply->body.size());
        // The header, the format found in the bytes and the decoded size are checked separately,
        // so a picture sent under the wrong content type fails.
        EXPECT_EQ(engine::DetectPictureFormat(bytes), c.format) << c.name;
        const std::optional<engine::Picture> picture = Decode(reply->body);
        ASSERT_TRUE(picture) << c.name;
        EXPECT_EQ(picture->width, c.expectedWidth) << c.name;
        EXPECT_EQ(picture->height, c.expectedHeight) << c.name;
    }
}

TEST_F(DemoServerTest, UnknownHostileAndMalformedPictureRequests) {
    GameClient game(server.Port());
    ASSERT_EQ(game.SignIn(kDemoEmail, kDemoPassword)->status, 200);
    // A name that matches no picture gives 404, whether it is merely unknown, differs in case or
    // tries to climb out of the folder, plainly or percent-encoded. A missing parameter or a size
    // out of range gives 400; 4096 is accepted in the test above, 5000 is not.
    const struct {
        const char* query;
        int status;
    } cases[] = {
        {"fileName=caviar.png&width=600&height=600", 404},
        {"fileName=../../etc/passwd&width=600&height=600", 404},
        {"fileName=%2e%2e%2f%2e%2e%2fetc%2fpasswd&width=600&height=600", 404},
        {"fileName=/etc/passwd&width=600&height=600", 404},
        {"fileName=COFFEE.PNG&width=600&height=600", 404},
        {"fileName=coffee.png&width=0&height=600", 400},
        {"fileName=coffee.png&width=600&height=5000", 400},
        {"fileName=coffee.png&width=-5&height=600", 400},
        {"fileName=coffee.png&height=600", 400},
        {"width=600&height=600", 400},
    };
    for (const auto& c : cases) {
        const httplib::Result reply = game.GetImage(c.query);
        ASSERT_TRUE(reply) << c.query;
        EXPECT_EQ(reply->status, c.status) << c.query << " " << reply->body;
        // Each refusal still carries a JSON body with an "error" member, and a body that is not
        // JSON makes the parse throw.
        EXPECT_TRUE(json::parse(reply->body).contains("error")) << c.query;
    }
}

TEST_F(DemoServerTest, OversizedAndUnboundedRequestsAreRefused) {
    GameClient game(server.Port());
    // 1 << 20 is 1048576 characters of password, so the whole body is somewhat more than 1 MiB.
    const std::string huge = GameClient::SignInBody(kDemoEmail, std::string(1 << 20, 'x'));
    const httplib::Result big = game.Http().Post("/api/Account/SignIn", huge, "application/json");
    ExpectRefusedBeforeTheBody(big, 413);

    httplib::Client chunked("127.0.0.1", server.Port());
    // A content provider without a length makes httplib send the body in chunks, with no
    // Content-Length for the server to judge by. That alone earns the 411.
    const httplib::Result streamed = chunked.Post(
        "/api/Account/SignIn",
        [](size_t, httplib::DataSink& sink) {
            // 19 is the length of the text without its terminator. The JSON stays unfinished,
            // since the refusal does not depend on what it says.
            sink.write("{ \"userName\": \"a\", ", 19);
            sink.done();
            return true;
        },
        "application/json");
    ExpectRefusedBeforeTheBody(streamed, 411);

    httplib::Headers many;
    // The numbered names make 100 distinct headers. The request has no session either, so 431
    // instead of 460 shows that the headers are judged first.
    for (int i = 0; i < 100; ++i) {
        many.emplace("X-Filler-" + std::to_string(i), "1");
    }
    const httplib::Result flooded =
        httplib::Client("127.0.0.1", server.Port()).Get("/api/Menu/GetMenu", many);
    ASSERT_TRUE(flooded);
    EXPECT_EQ(flooded->status, 431);

    // This body is short and has a length, so only its content type can be the reason for the
    // refusal.
    const httplib::Result form = httplib::Client("127.0.0.1", server.Port())
                                     .Post("/api/Account/SignIn", "userName=a&password=b",
                                           "application/x-www-form-urlencoded");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 415);

    // Still serving.
    EXPECT_EQ(GameClient(server.Port()).SignIn(kDemoEmail, kDemoPassword)->status, 200);
}

TEST_F(DemoServerTest, RepeatedFailuresLockTheAccountForAWhile) {
    // Each of the five wrong guesses still gets a plain 401; the lock shows from the sixth attempt
    // on, which is refused although its password is right.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(
            GameClient(server.Port()).SignIn(kDemoEmail, "guess-" + std::to_string(i))->status, 401)
            << i;
    }
    const httplib::Result locked = GameClient(server.Port()).SignIn(kDemoEmail, kDemoPassword);
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->status, 429);
    EXPECT_FALSE(locked->has_header("Set-Cookie"));
    ASSERT_TRUE(locked->has_header("Retry-After"));
    // stoi needs Retry-After in seconds, not as an HTTP date. The wait must lie between 1 and 900
    // seconds: zero would invite an immediate retry.
    const int wait = std::stoi(locked->get_header_value("Retry-After"));
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, 15 * 60);
    // Another account from the same address is not locked by these.
    EXPECT_EQ(GameClient(server.Port()).SignIn("other@menu-trainer.local", "x")->status, 401);
}

TEST_F(DemoServerTest, LogsCarryNoSecretsAndNoForgedLines) {
    GameClient game(server.Port());
    ASSERT_EQ(game.SignIn(kDemoEmail, kDemoPassword)->status, 200);
    game.GetMenu();
    game.GetImage("coffee.png", 10, 10);
    // One secret goes into the password field and one into the e-mail field, as happens when a
    // user types into the wrong box. Neither may reach the log.
    GameClient(server.Port()).SignIn(kDemoEmail, "wrong-password-123");
    GameClient(server.Port()).SignIn("wrong-password-456", "x");
    // A path that decodes to a line feed must not start a line of its own.
    EXPECT_EQ(game.Http().Get("/x%0a[error]%20forged")->status, 404);
    ASSERT_EQ(server.Stop(), 0);
    const std::string log = server.Stderr();
    EXPECT_NE(log.find("GET /api/Menu/GetMenu 200"), std::string::npos) << log;
    EXPECT_NE(log.find("POST /api/Account/SignIn 401"), std::string::npos) << log;
    EXPECT_EQ(log.find("\n[error] forged"), std::string::npos) << log;
    // The decoded line feed appears as "?", so the forged text stays inside the entry of its own
    // request.
    EXPECT_NE(log.find("GET /x?[error] forged 404"), std::string::npos) << log;
    // The first 16 characters of the token are searched for as well, so logging a shortened token
    // fails too.
    for (const std::string& secret :
         {std::string(kDemoPassword), std::string("wrong-password-123"),
          std::string("wrong-password-456"), *game.Token(), game.Token()->substr(0, 16)}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
    }
}

TEST_F(DemoServerTest, DemoIsSeededOnceOnly) {
    // The first process has to be gone before a second one opens the same database.
    ASSERT_EQ(server.Stop(), 0);
    // The second start offers a different password. The account must keep the first one, so the
    // old password gives 200 and the new one 401.
    ServerProcess again({"--db", db, "--port", "0", "--demo"},
                        {"MENU_BACKOFFICE_DEMO_PASSWORD=another-password"});
    ASSERT_TRUE(again.Ready()) << again.Stderr();
    EXPECT_EQ(GameClient(again.Port()).SignIn(kDemoEmail, kDemoPassword)->status, 200);
    EXPECT_EQ(GameClient(again.Port()).SignIn(kDemoEmail, "another-password")->status, 401);
}

// How sessions expire is tested in-process on a moved clock; here, that the process serves
// with the timeouts of its environment.
TEST(ServeProcess, SessionTimeoutsComeFromTheEnvironment) {
    testsupport::TempDir folder;
    ServerProcess server({"--db", (folder.path / "db").string(), "--port", "0", "--demo"},
                         {"MENU_BACKOFFICE_IDLE_TIMEOUT=2", "MENU_BACKOFFICE_SESSION_LIFETIME=77"});
    ASSERT_TRUE(server.Ready()) << server.Stderr();
    GameClient game(server.Port());
    const httplib::Result signIn = game.SignIn(kDemoEmail, "demo");
    ASSERT_EQ(signIn->status, 200);
    // The closing semicolon keeps 77 from also matching a longer number such as 770.
    EXPECT_NE(signIn->get_header_value("Set-Cookie").find("; Max-Age=77;"), std::string::npos)
        << signIn->get_header_value("Set-Cookie");
    EXPECT_EQ(game.GetMenu()->status, 200);
}

TEST(ServeProcess, AnEmptyDemoPasswordSeedsNothing) {
    testsupport::TempDir folder;
    const std::string db = (folder.path / "db").string();
    // A variable that is set but empty is an error with exit code 1, unlike an unset one, which
    // falls back to "demo".
    const backofficetest::ProcessResult refused = RunBackOffice(
        {"serve", "--db", db, "--port", "0", "--demo"}, "", {"MENU_BACKOFFICE_DEMO_PASSWORD="});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("MENU_BACKOFFICE_DEMO_PASSWORD"), std::string::npos) << refused.err;

    // Same database, now without the variable. A seeded account keeps its password, so signing in
    // with "demo" shows that the refused run left no account behind.
    ServerProcess server({"--db", db, "--port", "0", "--demo"});
    ASSERT_TRUE(server.Ready()) << server.Stderr();
    GameClient game(server.Port());
    ASSERT_EQ(game.SignIn(kDemoEmail, "demo")->status, 200);
    EXPECT_EQ(game.GetMenu()->status, 200);
}

TEST(ServeProcess, RefusesSettingsThatMakeNoSense) {
    testsupport::TempDir folder;
    const std::string db = (folder.path / "db").string();
    // The demo data may be served on loopback only, so both all interfaces and a private network
    // address are refused. Timeouts have to be positive numbers. `says` is the part of the message
    // that names the cause.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> env;
        const char* says;
    } cases[] = {
        {{"serve", "--db", db, "--port", "0", "--demo", "--bind", "0.0.0.0"}, {}, "loopback"},
        {{"serve", "--db", db, "--port", "0", "--demo", "--bind", "192.168.1.20"}, {}, "loopback"},
        {{"serve", "--db", db, "--port", "0"},
         {"MENU_BACKOFFICE_IDLE_TIMEOUT=soon"},
         "IDLE_TIMEOUT"},
        {{"serve", "--db", db, "--port", "0"},
         {"MENU_BACKOFFICE_SESSION_LIFETIME=0"},
         "SESSION_LIFETIME"},
    };
    for (const auto& c : cases) {
        const backofficetest::ProcessResult result = RunBackOffice(c.args, "", c.env);
        // Refused settings exit with 2, apart from the 1 of the empty demo password above.
        EXPECT_EQ(result.exitCode, 2) << c.says << ": " << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        // Exactly one line feed means one line of message, with no stack trace or usage text
        // around it.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

}  // namespace
