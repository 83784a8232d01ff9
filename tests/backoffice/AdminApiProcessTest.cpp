/*
 * Drives a running demo server over HTTP as the admin pages and the game do. PagesClient signs in
 * through a GameClient, keeps the session's CSRF token and adds cookie and token to its requests.
 * The tests follow a menu from draft to published version and back, and check who may change it,
 * which menus and pictures are refused, and which headers the replies carry. Some of them also run
 * the command line tool on the same database, to add a staff account or export a version.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "backoffice/MenuDocument.h"
#include "backoffice/SessionCookie.h"
#include "backoffice/support/BackOfficeProcess.h"
#include "backoffice/support/DemoServer.h"
#include "backoffice/support/GameClient.h"
#include "backoffice/support/RawConnection.h"
#include "backoffice/support/TestPictures.h"
#include "engine/pictures/PictureCodec.h"

namespace {

using nlohmann::json;

// Signs in as the pages do and sends the session cookie and, for changes, the CSRF token.
class PagesClient {
public:
    // The session is asked for only after a successful sign-in, because the request needs the
    // cookie and its reply holds the CSRF token. Callers check signedIn before they send anything.
    PagesClient(int port, const std::string& email, const std::string& password) : game(port) {
        signedIn = game.SignIn(email, password) && game.Token();
        if (signedIn) {
            const httplib::Result session = Get("/api/Admin/Session");
            csrf = json::parse(session->body).at("csrfToken").get<std::string>();
        }
    }

    httplib::Result Get(const std::string& path) { return game.Http().Get(path, Headers()); }
    // An empty basedOn sends no If-Match header at all, so the change is not tied to a revision of
    // the draft.
    httplib::Result Put(const std::string& path, const std::string& body,
                        const std::string& basedOn = "") {
        httplib::Headers headers = Headers(true);
        if (!basedOn.empty()) {
            headers.emplace("If-Match", basedOn);
        }
        return game.Http().Put(path, headers, body, "application/json");
    }
    httplib::Result Post(const std::string& path, const std::string& body = "",
                         const std::string& type = "application/octet-stream") {
        return game.Http().Post(path, Headers(true), body, type);
    }

    bool signedIn = false;
    // Open to the tests, so that they can swap in another session's token or clear it.
    std::string csrf;
    backofficetest::GameClient game;

private:
    // Reads the token without a check, so it must not be called before a sign-in has left one.
    // Reads go without the CSRF header; changes ask for it.
    httplib::Headers Headers(bool change = false) const {
        httplib::Headers headers{
            {"Cookie", std::string(backoffice::kSessionCookieName) + "=" + *game.Token()}};
        if (change) {
            headers.emplace("X-CSRF-Token", csrf);
        }
        return headers;
    }
};

std::string PngBytes(int width, int height) {
    const std::vector<std::uint8_t> png =
        *engine::EncodePng(backofficetest::SolidPicture(width, height, 250, 120, 10));
    // Built from a range and not from a C string, because PNG data contains zero bytes.
    return {png.begin(), png.end()};
}

class AdminApiTest : public backofficetest::DemoServerFixture {
protected:
    PagesClient Manager() {
        return PagesClient(server.Port(), backofficetest::kDemoEmail,
                           backofficetest::kDemoPassword);
    }

    // The reply wraps the draft in an object; only its "menu" member is what a Put sends back.
    json DraftMenu(PagesClient& client) {
        return json::parse(client.Get("/api/Admin/Menu")->body).at("menu");
    }
};

TEST_F(AdminApiTest, ChangesNeedAManagerAndTheSessionsCsrfToken) {
    // The new account is written by a second process into the server's database, and the sign-in
    // below shows that the server sees it. No role is given, so it becomes staff.
    const backofficetest::ProcessResult added = backofficetest::RunBackOffice(
        {"admin", "--db", db, "add-user", "waiter@bistro.example"}, "pass-word-1\n");
    ASSERT_EQ(added.exitCode, 0) << added.err;
    PagesClient staff(server.Port(), "waiter@bistro.example", "pass-word-1");
    ASSERT_TRUE(staff.signedIn);
    EXPECT_EQ(json::parse(staff.Get("/api/Admin/Session")->body).at("role"), "staff");

    PagesClient manager = Manager();
    ASSERT_TRUE(manager.signedIn);
    const json session = json::parse(manager.Get("/api/Admin/Session")->body);
    EXPECT_EQ(session.at("role"), "manager");
    EXPECT_EQ(session.at("email"), backofficetest::kDemoEmail);
    const std::string menu = DraftMenu(manager).dump();

    // The staff client sends a valid token of its own session, so the role alone is the reason for
    // the 403.
    EXPECT_EQ(staff.Put("/api/Admin/Menu", menu)->status, 403);
    EXPECT_EQ(staff.Post("/api/Admin/Publish")->status, 403);
    PagesClient forged = Manager();
    // Now the role is right and the token is wrong: first one from another session, then an empty
    // one.
    forged.csrf = staff.csrf;
    EXPECT_EQ(forged.Put("/api/Admin/Menu", menu)->status, 403);
    forged.csrf.clear();
    EXPECT_EQ(forged.Post("/api/Admin/Versions/1/Publish")->status, 403);
    // The same body passes with the manager's own token, so the refusals above were not about the
    // menu.
    EXPECT_EQ(manager.Put("/api/Admin/Menu", menu)->status, 200);

    backofficetest::GameClient stranger(server.Port());
    // Without a session the answer is 460, which keeps "not signed in" apart from the 403 for "not
    // allowed".
    EXPECT_EQ(stranger.Http().Get("/api/Admin/Session")->status, 460);
}

TEST_F(AdminApiTest, AFaultyMenuIsRefusedWithItsPathAndChangesNothing) {
    PagesClient manager = Manager();
    ASSERT_TRUE(manager.signedIn);
    const httplib::Result before = manager.Get("/api/Admin/Menu");
    // The pointer says where the test plants the fault, the path how the server must report it:
    // "/2/name" comes back as "$[2].name". For the pair, the path stops at the pair and does not
    // go on to its id.
    const struct {
        const char* pointer;
        json value;
        const char* path;
    } cases[] = {
        {"/1/menuItems/0/price", "twelve", "$[1].menuItems[0].price"},
        {"/0/menuItems/1/menuItemsPairs/0/id", 999999, "$[0].menuItems[1].menuItemsPairs[0]"},
        {"/2/name", "", "$[2].name"},
    };
    for (const auto& fault : cases) {
        // The draft is fetched anew for each row, so every menu sent holds just one fault.
        json menu = DraftMenu(manager);
        menu[json::json_pointer(fault.pointer)] = fault.value;
        const httplib::Result reply = manager.Put("/api/Admin/Menu", menu.dump());
        ASSERT_EQ(reply->status, 400) << fault.pointer;
        const json body = json::parse(reply->body);
        EXPECT_EQ(body.at("path"), fault.path) << body.dump();
        EXPECT_FALSE(body.at("error").get<std::string>().empty());
    }
    const std::string menu = DraftMenu(manager).dump();
    // A well-formed revision that is not the draft's gives 409, while text that is no number gives
    // 400. "0" is still accepted at the end, after all the refusals.
    EXPECT_EQ(manager.Put("/api/Admin/Menu", menu, "7")->status, 409);
    EXPECT_EQ(manager.Put("/api/Admin/Menu", menu, "seven")->status, 400);
    // The whole reply is compared, so a change to anything else it carries would show up as well.
    EXPECT_EQ(manager.Get("/api/Admin/Menu")->body, before->body);
    EXPECT_EQ(manager.Put("/api/Admin/Menu", menu, "0")->status, 200);
}

TEST_F(AdminApiTest, UploadsAreCheckedRenamedAndEncodedAgain) {
    PagesClient manager = Manager();
    ASSERT_TRUE(manager.signedIn);
    const std::string png = PngBytes(16, 8);
    // Bytes after the end of a PNG do not stop it from being decoded, so this upload is accepted.
    // They must be gone from the picture served later, because that one is encoded again from its
    // pixels.
    const std::string withTrailer = png + "<script>alert(1)</script>";
    // The name decodes to "../../etc/passwd.png". Only "passwd" may survive, followed by a dash
    // and a part that the server adds.
    const httplib::Result taken =
        manager.Post("/api/Admin/Images?fileName=..%2F..%2Fetc%2Fpasswd.png", withTrailer);
    ASSERT_EQ(taken->status, 201) << taken->body;
    const json picture = json::parse(taken->body);
    const std::string name = picture.at("fileName");
    EXPECT_TRUE(backoffice::IsSafeImageName(name)) << name;
    EXPECT_TRUE(name.starts_with("passwd-")) << name;
    EXPECT_EQ(picture.at("width"), 16);
    const httplib::Result served =
        manager.Get("/api/Admin/Images?fileName=" + name + "&width=600&height=600");
    ASSERT_EQ(served->status, 200);
    EXPECT_EQ(served->body.find("script"), std::string::npos);

    // The header declares 100000 x 100000 pixels, which is 10,000,000,000. The refusal must quote
    // that size.
    const std::vector<std::uint8_t> declaring = backofficetest::PngDeclaring(100000);
    const std::string bomb(declaring.begin(), declaring.end());
    // The third field is a piece of the reply that tells the reasons apart. The second picture has
    // just 13,000 pixels and is still refused, with its size in the message.
    const struct {
        std::string name;
        std::string bytes;
        const char* says;
    } refused[] = {
        {"not-a-picture", "GIF89a this is no picture", "not a PNG or JPEG"},
        {"too-many-pixels", PngBytes(1300, 10), "1300x10 pixels"},
        {"bomb", bomb, "100000x100000 pixels"},
        {"empty", "", "empty"},
    };
    for (const auto& upload : refused) {
        const httplib::Result reply =
            manager.Post("/api/Admin/Images?fileName=" + upload.name + ".png", upload.bytes);
        // Checked before the status is read, because a reply that never came cannot be
        // dereferenced.
        ASSERT_TRUE(reply) << upload.name;
        EXPECT_EQ(reply->status, 400) << upload.name;
        EXPECT_NE(reply->body.find(upload.says), std::string::npos)
            << upload.name << ": " << reply->body;
    }

    // A file over the limit is refused from its header, before its bytes are sent.
    backofficetest::RawConnection raw(server.Port());
    // The header announces 9 * 1024 * 1024 = 9437184 bytes, and none of them is sent. It carries
    // no cookie either, so the size is judged before the session. A server that waited for the
    // body would run into the five seconds below.
    ASSERT_TRUE(
        raw.Send("POST /api/Admin/Images?fileName=big.png HTTP/1.1\r\nHost: x\r\n"
                 "Content-Length: 9437184\r\n\r\n"));
    EXPECT_TRUE(raw.ReadUntil("\r\n", std::chrono::seconds(5)).starts_with("HTTP/1.1 413"));
}

TEST_F(AdminApiTest, PublishedDraftsReachTheGameAndOldVersionsComeBack) {
    PagesClient manager = Manager();
    ASSERT_TRUE(manager.signedIn);
    // Kept as text, so the later comparisons are byte for byte.
    const std::string original = manager.game.GetMenu()->body;
    const json upload =
        json::parse(manager.Post("/api/Admin/Images?fileName=soup.png", PngBytes(32, 32))->body);
    json menu = DraftMenu(manager);
    menu[0]["name"] = "Soups of the day";
    menu[0]["image"] = upload.at("fileName");
    ASSERT_EQ(manager.Put("/api/Admin/Menu", menu.dump())->status, 200);
    // Saving a draft must not touch what the game receives; only publishing does.
    EXPECT_EQ(manager.game.GetMenu()->body, original);

    const httplib::Result published = manager.Post("/api/Admin/Publish");
    ASSERT_EQ(published->status, 200) << published->body;
    // The demo menu is version 1, so the first publish makes version 2.
    EXPECT_EQ(json::parse(published->body).at("version"), 2);
    const json game = json::parse(manager.game.GetMenu()->body);
    EXPECT_EQ(game[0].at("name"), "Soups of the day");
    // The uploaded picture can be fetched by the game under the name that the server gave it.
    EXPECT_EQ(manager.game.GetImage(upload.at("fileName"), 600, 600)->status, 200);

    const json versions = json::parse(manager.Get("/api/Admin/Versions")->body);
    ASSERT_EQ(versions.size(), 2u);
    // The newest version comes first, so the manager's publish stands before the demo's.
    EXPECT_EQ(versions[0].at("publishedBy"), backofficetest::kDemoEmail);
    EXPECT_EQ(versions[1].at("publishedBy"), "demo");

    // Publishing version 1 again gives the game exactly the bytes it had at the start. There is no
    // version 9, hence the 404.
    EXPECT_EQ(manager.Post("/api/Admin/Versions/1/Publish")->status, 200);
    EXPECT_EQ(manager.game.GetMenu()->body, original);
    EXPECT_EQ(manager.Post("/api/Admin/Versions/9/Publish")->status, 404);

    // Version 2 can still be exported after version 1 was published again, so going back does not
    // discard it.
    const backofficetest::ProcessResult exported =
        backofficetest::RunBackOffice({"admin", "--db", db, "export-menu", "--version", "2"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(json::parse(exported.out)[0].at("name"), "Soups of the day");
}

TEST_F(AdminApiTest, EveryReplyForbidsInlineScriptFramingAndSniffing) {
    PagesClient manager = Manager();
    ASSERT_TRUE(manager.signedIn);
    // A page, an admin reply, a game reply and an unknown path: the headers must be on all four,
    // not just on those that succeed.
    httplib::Result replies[] = {manager.game.Http().Get("/"), manager.Get("/api/Admin/Session"),
                                 manager.game.GetMenu(), manager.Get("/nothing")};
    ASSERT_EQ(replies[0]->status, 200);
    EXPECT_EQ(replies[0]->get_header_value("Content-Type"), "text/html; charset=utf-8");
    for (const httplib::Result& reply : replies) {
        ASSERT_TRUE(reply);
        const std::string policy = reply->get_header_value("Content-Security-Policy");
        EXPECT_NE(policy.find("script-src 'self'"), std::string::npos);
        // Searched for in the whole policy, so no directive may allow inline code, styles
        // included.
        EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos);
        EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos);
        EXPECT_EQ(reply->get_header_value("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(reply->get_header_value("X-Frame-Options"), "DENY");
    }
}

}  // namespace
