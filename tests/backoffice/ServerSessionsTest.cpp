// The back office's session expiry as the game meets it over HTTP, on a clock the test moves.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backoffice/DemoSeed.h"
#include "backoffice/ServeCommand.h"
#include "backoffice/Server.h"
#include "backoffice/support/FakeClock.h"
#include "backoffice/support/GameClient.h"
#include "support/TempDir.h"

namespace {

using backofficetest::GameClient;

constexpr const char* kPassword = "demo-password";

// The demo back office served from this process on a free port, its sessions timed by `clock`.
class InProcessBackOffice {
public:
    // The clock comes by value although the test advances its own object, so copies of a FakeClock
    // have to share one time.
    InProcessBackOffice(backoffice::SessionSettings sessions, backofficetest::FakeClock clock)
        : server(database, Settings(sessions), clock.Clock()) {
        // The account is seeded before the port is bound, so no request can arrive while it is
        // still missing.
        const std::vector<std::string> errors =
            backoffice::SeedDemo(database, MENU_BACKOFFICE_DEMO_DATA, kPassword, clock.Clock());
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        // Port 0 takes a free port and Bind returns the real one. It is stored before the thread
        // starts, so Port() is valid as soon as the constructor returns.
        port = server.Bind("127.0.0.1", 0);
        // Run blocks until the server is stopped, hence the thread of its own. `ended` is set
        // after Run has returned, and the destructor waits for it.
        serving = std::thread([this] {
            server.Run();
            ended = true;
        });
    }
    ~InProcessBackOffice() {
        // A stop before the server listens is lost: repeat it until the server has ended.
        while (!ended) {
            server.Stop();
            std::this_thread::yield();
        }
        // The thread uses this object, so it must finish before the members go; destroying a
        // std::thread that is still joinable would also end the program.
        serving.join();
    }
    // The serving thread holds `this`, so the object must stay where it was built.
    InProcessBackOffice(const InProcessBackOffice&) = delete;
    InProcessBackOffice& operator=(const InProcessBackOffice&) = delete;

    int Port() const { return port; }

private:
    // Static because it is called while the members are still being built. Settings other than the
    // sessions keep their defaults.
    static backoffice::ServerSettings Settings(backoffice::SessionSettings sessions) {
        backoffice::ServerSettings settings;
        settings.sessions = sessions;
        return settings;
    }

    // The order of these members matters: they are destroyed in reverse, so the server goes before
    // the database it uses, and the database before the folder that holds its file.
    testsupport::TempDir folder;
    backoffice::Database database{(folder.path / "db").string()};
    backoffice::BackOfficeServer server;
    int port = -1;
    // Written by the serving thread and read by the destroying one, hence atomic.
    std::atomic<bool> ended = false;
    std::thread serving;
};

// After each wait, whether the game uses its session (asks for the menu) and what the menu and
// a picture request are answered then.
struct Moment {
    std::int64_t waitSeconds;
    // When false, nothing is sent and `expected` is not looked at: only the clock moves, so the
    // idle time goes on growing.
    bool use;
    int expected;
};

TEST(ServerSessions, ExpireWhenIdleOrTooOldAndASignInStartsAnew) {
    // The sessions are given as idle timeout and lifetime in seconds. In "idle" the game uses its
    // session at seconds 1 and 2 and skips 3, so at 4 it has been idle for the full 2 and gets
    // 460. In "used but too old" it is never idle for more than a second, yet second 5 reaches the
    // lifetime. Reaching a limit already counts as expired.
    const struct {
        const char* name;
        backoffice::SessionSettings sessions;
        std::vector<Moment> moments;
    } cases[] = {
        {"idle", {2, 100}, {{1, true, 200}, {1, true, 200}, {1, false, 200}, {1, true, 460}}},
        {"idle exactly the timeout", {2, 100}, {{2, true, 460}}},
        {"used but too old",
         {2, 5},
         {{1, true, 200}, {1, true, 200}, {1, true, 200}, {1, true, 200}, {1, true, 460}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backofficetest::FakeClock clock;
        InProcessBackOffice backOffice(c.sessions, clock);
        GameClient game(backOffice.Port());
        ASSERT_EQ(game.SignIn(std::string(backoffice::kDemoEmail), kPassword)->status, 200);
        EXPECT_EQ(game.GetImage("coffee.png", 10, 10)->status, 200);
        int at = 0;
        for (const Moment& m : c.moments) {
            clock.Advance(m.waitSeconds);
            at += static_cast<int>(m.waitSeconds);
            SCOPED_TRACE("second " + std::to_string(at));
            if (m.use) {
                EXPECT_EQ(game.GetMenu()->status, m.expected);
                // Asked right after the menu, so a refused menu request must not bring the session
                // back to life.
                EXPECT_EQ(game.GetImage("coffee.png", 10, 10)->status, m.expected);
            }
        }
        ASSERT_EQ(game.SignIn(std::string(backoffice::kDemoEmail), kPassword)->status, 200);
        EXPECT_EQ(game.GetMenu()->status, 200);
    }
}

// Sets environment variables for as long as it lives; a null value unsets one.
class Environment {
public:
    // The old value is copied before the change, because the pointer from getenv may not survive a
    // setenv.
    void Set(const std::string& name, const char* value) {
        const char* before = std::getenv(name.c_str());
        saved.push_back(
            {name, before != nullptr ? std::optional<std::string>(before) : std::nullopt});
        if (value != nullptr) {
            setenv(name.c_str(), value, 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    ~Environment() {
        // Undone in reverse, so a name that was set twice ends with the value it had at the very
        // start.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST(ServerSettingsFromEnvironment, TakesTheSessionTimeoutsOrRefusesNonsense) {
    const backoffice::SessionSettings defaults;
    // A null leaves the variable unset, and an empty value counts as unset too. Otherwise the
    // whole text has to be a positive number, which is why "2s" is refused. A lifetime of 31622400
    // is the last one accepted; one second more is refused.
    const struct {
        const char* idle;
        const char* lifetime;
        std::optional<backoffice::SessionSettings> expected;
    } cases[] = {
        {nullptr, nullptr, defaults},
        {"", "", defaults},
        {"2", nullptr, backoffice::SessionSettings{2, defaults.absoluteTimeoutSeconds}},
        {nullptr, "77", backoffice::SessionSettings{defaults.idleTimeoutSeconds, 77}},
        {"1", "31622400", backoffice::SessionSettings{1, 31622400}},
        {"soon", nullptr, std::nullopt},
        {"0", nullptr, std::nullopt},
        {"-5", nullptr, std::nullopt},
        {"2s", nullptr, std::nullopt},
        {nullptr, "31622401", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("idle ") + (c.idle ? c.idle : "unset") + ", lifetime " +
                     (c.lifetime ? c.lifetime : "unset"));
        // Lives for one round of the loop, so the variables are restored before the next case sets
        // them.
        Environment environment;
        environment.Set("MENU_BACKOFFICE_IDLE_TIMEOUT", c.idle);
        environment.Set("MENU_BACKOFFICE_SESSION_LIFETIME", c.lifetime);
        const std::optional<backoffice::ServerSettings> settings =
            backoffice::ServerSettingsFromEnvironment();
        // Has to stop the test on a mismatch, since the lines below dereference `expected`
        // whenever there are settings.
        ASSERT_EQ(settings.has_value(), c.expected.has_value());
        if (settings) {
            EXPECT_EQ(settings->sessions.idleTimeoutSeconds, c.expected->idleTimeoutSeconds);
            EXPECT_EQ(settings->sessions.absoluteTimeoutSeconds,
                      c.expected->absoluteTimeoutSeconds);
        }
    }
}

}  // namespace
