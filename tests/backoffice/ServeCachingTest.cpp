/*
 * Talks to a running demo server over HTTP to check picture caching: entity tags, 304 replies, one
 * tag shared by all boxes larger than the picture, and the switch to a newly imported menu. The
 * fixture signs in first, since pictures need a session. The last test changes the database from a
 * separate process, so the server has to notice the new revision by itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "backoffice/support/DemoServer.h"
#include "backoffice/support/GameClient.h"
#include "backoffice/support/TestPictures.h"
#include "engine/pictures/PictureCodec.h"

namespace {

using backofficetest::GameClient;
using backofficetest::kDemoEmail;
using backofficetest::kDemoPassword;
using nlohmann::json;

class ServeCachingTest : public backofficetest::DemoServerFixture {
protected:
    void SetUp() override {
        DemoServerFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on
        // being signed in.
        ASSERT_EQ(game.SignIn(kDemoEmail, kDemoPassword)->status, 200);
    }

    // The picture's tag after a fresh 200.
    std::string TagOf(const std::string& name, int width, int height) {
        const httplib::Result reply = game.GetImage(name, width, height);
        EXPECT_TRUE(reply && reply->status == 200) << name;
        // A missing reply has already been recorded as a failure above. The empty tag merely
        // avoids reading through a null result.
        return reply ? reply->get_header_value("ETag") : "";
    }

    // Builds the request by hand because it needs its own If-None-Match header. The cookie is
    // taken from the client's current token, so a call to SetToken also affects requests made
    // here.
    httplib::Result GetImageIfNoneMatch(const std::string& tags) {
        return game.Http().Get(
            "/api/Images/GetImage?fileName=coffee.png&width=64&height=64",
            {{"Cookie", ".AspNetCore.Session=" + *game.Token()}, {"If-None-Match", tags}});
    }

    GameClient game{server.Port()};
};

TEST_F(ServeCachingTest, APictureAnswers304ToItsOwnTag) {
    const httplib::Result first = game.GetImage("coffee.png", 64, 64);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    const std::string tag = first->get_header_value("ETag");
    ASSERT_FALSE(tag.empty());
    EXPECT_EQ(first->get_header_value("Cache-Control"), "private, max-age=3600");

    // If-None-Match may hold a weak form of the tag, a list of tags or a star, and all of these
    // match. A foreign tag alone gets the full picture.
    const struct {
        std::string ifNoneMatch;
        int status;
    } cases[] = {
        {tag, 304}, {"W/" + tag, 304}, {"\"other\", " + tag, 304}, {"*", 304}, {"\"other\"", 200},
    };
    for (const auto& c : cases) {
        const httplib::Result reply = GetImageIfNoneMatch(c.ifNoneMatch);
        ASSERT_TRUE(reply) << c.ifNoneMatch;
        EXPECT_EQ(reply->status, c.status) << c.ifNoneMatch;
        EXPECT_EQ(reply->get_header_value("ETag"), tag) << c.ifNoneMatch;
        // A 304 carries the tag but no body. The 200 must repeat the first body exactly.
        EXPECT_EQ(reply->body, c.status == 304 ? "" : first->body) << c.ifNoneMatch;
    }
    // The tag opens nothing without a session.
    game.SetToken(std::string(64, 'a'));
    EXPECT_EQ(GetImageIfNoneMatch(tag)->status, 460);
}

TEST_F(ServeCachingTest, EverySizeAboveThePicturesOwnIsThePictureItself) {
    // drinks.png is 618 pixels square.
    const std::string own = TagOf("drinks.png", 618, 618);
    // Both sides of each box are at least 618, including the lopsided ones, so nothing is scaled
    // and the tag stays the same.
    for (const auto& [width, height] :
         {std::pair{619, 619}, std::pair{4096, 4096}, std::pair{4096, 700}, std::pair{700, 4000}}) {
        EXPECT_EQ(TagOf("drinks.png", width, height), own) << width << "x" << height;
    }
    const httplib::Result large = game.GetImage("drinks.png", 4096, 4096);
    ASSERT_TRUE(large);
    const std::optional<engine::Picture> picture = engine::DecodePicture(
        std::span(reinterpret_cast<const std::uint8_t*>(large->body.data()), large->body.size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 618);
    // A box of 600 does shrink the picture, so it has to have a tag of its own.
    EXPECT_NE(TagOf("drinks.png", 600, 600), own);
}

TEST_F(ServeCachingTest, AMenuImportedByTheAdminToolReplacesTheCachedOne) {
    const httplib::Result before = game.GetMenu();
    ASSERT_TRUE(before && before->status == 200);
    const std::string oldTag = TagOf("coffee.png", 64, 64);

    // The demo menu with one meal renamed and another coffee picture.
    const std::filesystem::path data = folder.path / "new-menu";
    // Works on a copy, so the demo data shared with other tests stays unchanged.
    std::filesystem::copy(MENU_BACKOFFICE_DEMO_DATA, data,
                          std::filesystem::copy_options::recursive);
    // Starting from the menu the server just sent means that the renamed meal is the one
    // difference in the document.
    json menu = json::parse(before->body);
    menu[0]["menuItems"][0]["name"] = "Freshly Imported Coffee";
    std::ofstream(data / "menu.json") << menu.dump();
    const std::vector<std::uint8_t> coffee =
        *engine::EncodePng(backofficetest::SolidPicture(72, 72, 90, 50, 20));
    std::ofstream(data / "images" / "coffee.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(coffee.data()),
               static_cast<std::streamsize>(coffee.size()));
    // Runs the admin command as its own process on the same database, while the server keeps
    // running with its cached menu.
    const backofficetest::ProcessResult imported = backofficetest::RunBackOffice(
        {"admin", "--db", db, "import-menu", (data / "menu.json").string(), "--images",
         (data / "images").string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;

    // Another process imported it: the server notices within a second or so.
    std::string served;
    // Polls for about six seconds at most (300 times 20 ms) and stops at the first menu with the
    // new name. If it never comes, the loop still ends and the expectation below fails.
    for (int attempt = 0; attempt < 300 && served.find("Freshly Imported") == std::string::npos;
         ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        served = game.GetMenu()->body;
    }
    const json servedMenu = json::parse(served);
    EXPECT_EQ(servedMenu[0]["menuItems"][0]["name"], "Freshly Imported Coffee");
    // Pairs name the meal they point at, so they changed too.
    EXPECT_EQ(servedMenu[2]["menuItems"][0]["menuItemsPairs"][0]["name"],
              "Freshly Imported Coffee");
    // Asks with the tag from before the import. A 304 here would leave the client showing the old
    // coffee picture.
    const httplib::Result picture = GetImageIfNoneMatch(oldTag);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_NE(picture->get_header_value("ETag"), oldTag);
}

}  // namespace
