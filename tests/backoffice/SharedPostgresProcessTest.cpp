#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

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

// Two back offices on one new PostgreSQL database `db`, as behind a load balancer.
class SharedPostgresTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        backofficetest::PostgresCluster* cluster = backofficetest::PostgresCluster::Shared(why);
        if (cluster == nullptr) {
            GTEST_SKIP() << "PostgreSQL store not tested: " << why;
        }
        db = cluster->NewDatabase();
        ASSERT_FALSE(db.empty());
    }

    std::string db;
};

TEST_F(SharedPostgresTest, TwoServersShareSessionsAndMenus) {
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

// Wrong passwords from `address` for the demo account, one per thread, sent to the servers in
// turn; the statuses in the order sent.
std::vector<int> WrongPasswordsAtOnce(const std::vector<int>& ports, const std::string& address,
                                      int attempts) {
    std::vector<int> statuses(attempts, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < attempts; ++i) {
        threads.emplace_back([&, i] {
            GameClient client(ports[i % ports.size()]);
            client.Http().set_interface(address);
            const httplib::Result reply =
                client.SignIn(backofficetest::kDemoEmail, "guess-" + std::to_string(i));
            statuses[i] = reply ? reply->status : 0;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return statuses;
}

TEST_F(SharedPostgresTest, TwoServersCountSignInFailuresTogether) {
    ServerProcess first(
        {"--db", db, "--port", "0", "--demo"},
        {std::string("MENU_BACKOFFICE_DEMO_PASSWORD=") + backofficetest::kDemoPassword});
    ASSERT_TRUE(first.Ready()) << first.Stderr();
    ServerProcess second({"--db", db, "--port", "0"});
    ASSERT_TRUE(second.Ready()) << second.Stderr();
    const std::vector<int> ports = {first.Port(), second.Port()};

    // Five failures spread over both use up the account's free ones at this address on both.
    for (int i = 0; i < 5; ++i) {
        GameClient client(ports[i % 2]);
        ASSERT_EQ(client.SignIn(backofficetest::kDemoEmail, "wrong")->status, 401) << i;
    }
    for (const int port : ports) {
        const httplib::Result sixth =
            GameClient(port).SignIn(backofficetest::kDemoEmail, backofficetest::kDemoPassword);
        ASSERT_TRUE(sixth);
        EXPECT_EQ(sixth->status, 429) << "port " << port;
        EXPECT_GT(std::atoi(sixth->get_header_value("Retry-After").c_str()), 0) << "port " << port;
    }

    // Sent at once to both from another address, still only five passwords are checked.
    const std::vector<int> statuses = WrongPasswordsAtOnce(ports, "127.0.0.3", 100);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 401), 5);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429), 95);

    // The owner from a third address is not kept out by either guesser.
    GameClient owner(second.Port());
    owner.Http().set_interface("127.0.0.2");
    const httplib::Result signedIn =
        owner.SignIn(backofficetest::kDemoEmail, backofficetest::kDemoPassword);
    ASSERT_TRUE(signedIn) << signedIn.error();
    EXPECT_EQ(signedIn->status, 200);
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
