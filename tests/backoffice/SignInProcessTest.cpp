#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "backoffice/support/DemoServer.h"
#include "backoffice/support/GameClient.h"

namespace {

using backofficetest::GameClient;
using backofficetest::kDemoEmail;
using backofficetest::kDemoPassword;

using SignInProcessTest = backofficetest::DemoServerFixture;

TEST_F(SignInProcessTest, ManyWrongPasswordsAtOnceGetFiveChecksAndTheOwnerElsewhereSignsIn) {
    constexpr int kAttempts = 200;
    std::vector<int> statuses(kAttempts, 0);
    std::vector<std::string> waits(kAttempts);
    std::vector<std::thread> attempts;
    for (int i = 0; i < kAttempts; ++i) {
        attempts.emplace_back([&, i] {
            const httplib::Result reply =
                GameClient(server.Port()).SignIn(kDemoEmail, "guess-" + std::to_string(i));
            if (reply) {
                statuses[i] = reply->status;
                waits[i] = reply->get_header_value("Retry-After");
            }
        });
    }
    for (std::thread& attempt : attempts) {
        attempt.join();
    }
    // Every password checked is a 401; the rest were refused before any check.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 401), 5);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429), kAttempts - 5);
    for (int i = 0; i < kAttempts; ++i) {
        if (statuses[i] == 429) {
            ASSERT_FALSE(waits[i].empty()) << i;
            EXPECT_GT(std::stoi(waits[i]), 0) << i;
        }
    }

    // The owner, from another address, is not kept out by the guesser.
    GameClient owner(server.Port());
    owner.Http().set_interface("127.0.0.2");
    const httplib::Result signedIn = owner.SignIn(kDemoEmail, kDemoPassword);
    ASSERT_TRUE(signedIn) << signedIn.error();
    EXPECT_EQ(signedIn->status, 200);
    // The guessing address still waits, even with the right password.
    EXPECT_EQ(GameClient(server.Port()).SignIn(kDemoEmail, kDemoPassword)->status, 429);
}

}  // namespace
