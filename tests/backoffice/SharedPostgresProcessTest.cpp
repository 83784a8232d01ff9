#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "backoffice/support/BackOfficeProcess.h"
#include "backoffice/support/DemoServer.h"
#include "backoffice/support/GameClient.h"
#include "backoffice/support/PostgresCluster.h"

namespace {

using backofficetest::GameClient;
using backofficetest::ServerProcess;
using nlohmann::json;

const std::string kDemoData = MENU_BACKOFFICE_DEMO_DATA;

// The menu the server answers, or null when it does not answer 200.
json MenuFrom(GameClient& client) {
    const httplib::Result reply = client.GetMenu();
    return reply && reply->status == 200 ? json::parse(reply->body) : json();
}

// Two back offices on one PostgreSQL database, as behind a load balancer.
TEST(SharedPostgres, TwoServersShareSessionsAndMenus) {
    std::string why;
    backofficetest::PostgresCluster* cluster = backofficetest::PostgresCluster::Shared(why);
    if (cluster == nullptr) {
        GTEST_SKIP() << "PostgreSQL store not tested: " << why;
    }
    const std::string db = cluster->NewDatabase();
    ASSERT_FALSE(db.empty());

    // The second starts on the empty database; the first fills it with the demo.
    ServerProcess second({"--db", db, "--port", "0"});
    ASSERT_TRUE(second.Ready()) << second.Stderr();
    ServerProcess first(
        {"--db", db, "--port", "0", "--demo"},
        {std::string("MENU_BACKOFFICE_DEMO_PASSWORD=") + backofficetest::kDemoPassword});
    ASSERT_TRUE(first.Ready()) << first.Stderr();

    GameClient signedIn(first.Port());
    ASSERT_EQ(signedIn.SignIn(backofficetest::kDemoEmail, backofficetest::kDemoPassword)->status,
              200);
    GameClient elsewhere(second.Port());
    elsewhere.SetToken(signedIn.Token());
    std::ifstream demoFile(kDemoData + "/menu.json");
    const json demo = json::parse(demoFile);
    EXPECT_EQ(MenuFrom(elsewhere), demo);
    const httplib::Result picture = elsewhere.GetImage(demo[0]["image"].get<std::string>(), 32, 32);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);

    // A token neither made is refused by both.
    GameClient stranger(second.Port());
    stranger.SetToken(std::string(64, 'a'));
    ASSERT_TRUE(stranger.GetMenu());
    EXPECT_EQ(stranger.GetMenu()->status, 460);

    // A new menu imported while both serve shows on both once they next read the revision.
    json renamed = demo;
    renamed[0]["name"] = "Renamed while serving";
    testsupport::TempDir folder;
    const std::string file = (folder.path / "renamed.json").string();
    std::ofstream(file) << renamed.dump();
    const backofficetest::ProcessResult imported = backofficetest::RunBackOffice(
        {"admin", "--db", db, "import-menu", file, "--images", kDemoData + "/images"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    for (const int port : {first.Port(), second.Port()}) {
        GameClient client(port);
        client.SetToken(signedIn.Token());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        json served = MenuFrom(client);
        while (served != renamed && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            served = MenuFrom(client);
        }
        EXPECT_EQ(served, renamed) << "port " << port;
    }
}

TEST(SharedPostgres, AnUnreachableDatabaseFailsClearlyWithoutItsPassword) {
    const std::string address = "postgresql://cook:secret-word@/menu?host=/no/such/folder";
    const std::vector<std::string> commands[] = {{"serve", "--db", address, "--port", "0"},
                                                 {"admin", "--db", address, "list-users"}};
    for (const auto& command : commands) {
        const backofficetest::ProcessResult result = backofficetest::RunBackOffice(command);
        EXPECT_EQ(result.exitCode, 1) << command[0];
        EXPECT_NE(result.err.find("cannot connect to the PostgreSQL database"), std::string::npos)
            << result.err;
        EXPECT_EQ(result.err.find("secret-word"), std::string::npos) << result.err;
    }
}

}  // namespace
