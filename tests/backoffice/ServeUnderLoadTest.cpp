/*
 * Loads the server with raw connections that stall, announce too much or pile up, and then plays
 * an ordinary client against it. The raw connections live until the end of their test, so they are
 * still held while ExpectTheGameIsServed signs in and fetches the menu and a picture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "backoffice/support/DemoServer.h"
#include "backoffice/support/GameClient.h"
#include "backoffice/support/RawConnection.h"

namespace {

using backofficetest::GameClient;
using backofficetest::kDemoEmail;
using backofficetest::kDemoPassword;
using backofficetest::RawConnection;
using namespace std::chrono_literals;

// Only a server that has stopped answering makes a test wait this long.
constexpr auto kPatience = 30s;

using ServeUnderLoadTest = backofficetest::DemoServerFixture;

// A failed ASSERT returns from this helper only, so the calling test goes on, though it is marked
// as failed.
void ExpectTheGameIsServed(int port) {
    GameClient game(port);
    ASSERT_EQ(game.SignIn(kDemoEmail, kDemoPassword)->status, 200);
    const httplib::Result menu = game.GetMenu();
    ASSERT_TRUE(menu) << menu.error();
    EXPECT_EQ(menu->status, 200);
    const httplib::Result picture = game.GetImage("coffee.png", 64, 64);
    ASSERT_TRUE(picture) << picture.error();
    EXPECT_EQ(picture->status, 200);
}

TEST_F(ServeUnderLoadTest, ClientsStuckInTheirHeadersDoNotKeepTheGameWaiting) {
    // From four addresses, each well under its cap of connections.
    std::vector<std::unique_ptr<RawConnection>> stuck;
    for (int i = 0; i < 200; ++i) {
        stuck.push_back(
            std::make_unique<RawConnection>(server.Port(), "127.0.0." + std::to_string(2 + i % 4)));
        // The blank line that ends the headers is left out, so the server keeps waiting for the
        // rest of the request.
        ASSERT_TRUE(stuck.back()->Send("GET /api/Menu/GetMenu HTTP/1.1\r\nHost: x\r\n")) << i;
    }
    ExpectTheGameIsServed(server.Port());
}

TEST_F(ServeUnderLoadTest, ALargeAnnouncedBodyIsRefusedWithoutWaitingForIt) {
    RawConnection client(server.Port());
    ASSERT_TRUE(
        client.Send("POST /api/Account/SignIn HTTP/1.1\r\nHost: x\r\nContent-Type: "
                    "application/json\r\nContent-Length: 100000000\r\n\r\n"));
    // Not one byte of the body is sent: waiting for it would end in the body deadline, which
    // closes without a reply.
    const std::string reply = client.ReadUntilClosed(kPatience);
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 413 ")) << reply;
    EXPECT_NE(reply.find("{\"error\":"), std::string::npos) << reply;
    EXPECT_TRUE(client.Closed());
    ExpectTheGameIsServed(server.Port());
}

TEST_F(ServeUnderLoadTest, OneAddressHoldingManyConnectionsIsCappedAlone) {
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 256; ++i) {
        held.push_back(std::make_unique<RawConnection>(server.Port(), "127.0.0.9"));
    }
    RawConnection refused(server.Port(), "127.0.0.9");
    EXPECT_TRUE(refused.ReadUntilClosed(kPatience).starts_with("HTTP/1.1 503 "));
    ExpectTheGameIsServed(server.Port());
}

}  // namespace
