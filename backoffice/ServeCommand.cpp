/*
 * Turns the command line and the environment into a running server and its exit code. Settings are
 * checked first, so a bad one ends the command before the database is opened. The server then runs
 * on a thread of its own while the calling thread waits for a stop signal or for the server to end
 * by itself. Stop signals have to be blocked before that thread and the objects it uses are
 * created.
 */
#include "backoffice/ServeCommand.h"

#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "backoffice/DemoSeed.h"
#include "backoffice/PasswordHash.h"
#include "backoffice/Server.h"
#include "backoffice/ServerLog.h"

namespace backoffice {
namespace {

constexpr std::int64_t kLongestTimeoutSeconds = 366LL * 24 * 60 * 60;

// A timeout in seconds from the environment; `fallback` when unset, nullopt when malformed.
std::optional<std::int64_t> TimeoutSetting(const char* name, std::int64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    const std::string_view value(text);
    std::int64_t seconds = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // Comparing `end` refuses trailing text, so "90s" fails although 90 was read. A number too
    // large for 64 bits is reported through `ec`, and 0 and negative numbers fail the lower bound.
    if (ec != std::errc() || end != value.data() + value.size() || seconds < 1 ||
        seconds > kLongestTimeoutSeconds) {
        std::fprintf(stderr, "menu-backoffice: %s must be a number of seconds from 1 to %lld\n",
                     name, static_cast<long long>(kLongestTimeoutSeconds));
        return std::nullopt;
    }
    return seconds;
}

std::string HostAndPort(const std::string& address, int port) {
    // Only an IPv6 address contains a colon, and it needs brackets to set the port apart: "::1"
    // with 8080 becomes "[::1]:8080".
    const bool v6 = address.find(':') != std::string::npos;
    return (v6 ? "[" + address + "]" : address) + ":" + std::to_string(port);
}

// Blocks SIGINT and SIGTERM in this thread and every thread started after it, so that only
// WaitForStop receives them.
sigset_t BlockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

// Every connection is a file descriptor: take all the kernel allows, and leave some for the
// database and the log.
std::size_t RaiseOpenFileLimit(std::size_t wanted) {
    constexpr rlim_t kKeptForFiles = 64;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return wanted;
    }
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        // Read back, so that the limit in force is what counts even if the raise was refused.
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur == RLIM_INFINITY) {
        return wanted;
    }
    // A limit of 1024 leaves 960 connections. At 128 or below half is used instead, so 100 gives
    // 50 and the subtraction cannot take nearly everything or wrap around.
    const rlim_t usable =
        limit.rlim_cur > 2 * kKeptForFiles ? limit.rlim_cur - kKeptForFiles : limit.rlim_cur / 2;
    if (usable < wanted) {
        LogInfo("at most " + std::to_string(usable) +
                " connections at once: the limit of open files allows no more");
        return usable;
    }
    return wanted;
}

// Takes a blocked signal synchronously, so no handler is needed. Each wait lasts at most 200 ms,
// because a server that ends by itself sends no signal and is noticed only through the flag.
void WaitForStop(const sigset_t& signals, const std::atomic<bool>& serverEnded) {
    const timespec poll{0, 200'000'000};
    while (!serverEnded) {
        if (sigtimedwait(&signals, nullptr, &poll) > 0) {
            return;
        }
    }
}

}  // namespace

std::optional<ServerSettings> ServerSettingsFromEnvironment() {
    ServerSettings settings;
    const std::optional<std::int64_t> idle =
        TimeoutSetting("MENU_BACKOFFICE_IDLE_TIMEOUT", settings.sessions.idleTimeoutSeconds);
    const std::optional<std::int64_t> lifetime = TimeoutSetting(
        "MENU_BACKOFFICE_SESSION_LIFETIME", settings.sessions.absoluteTimeoutSeconds);
    // Both settings have been read by now, so one run reports both when both are malformed.
    if (!idle || !lifetime) {
        return std::nullopt;
    }
    settings.sessions = {*idle, *lifetime};
    return settings;
}

int RunServe(const CommandLine& options) {
    if (options.demo && !IsLoopbackAddress(options.bind)) {
        std::fprintf(stderr,
                     "menu-backoffice: --demo has a known password, so it binds only to a loopback "
                     "address (127.0.0.1, ::1), not %s\n",
                     options.bind.c_str());
        return 2;
    }
    std::optional<ServerSettings> settings = ServerSettingsFromEnvironment();
    if (!settings) {
        return 2;
    }
    settings->http.maxConnections = RaiseOpenFileLimit(settings->http.maxConnections);
    settings->webAppDir = options.webApp;

    // A thread inherits the signal mask of the one that starts it. A thread started before this
    // call could still take SIGTERM with its default action, which ends the process without an
    // orderly stop.
    const sigset_t stopSignals = BlockStopSignals();
    // Declared outside the try block, so it still exists when the handler below logs the
    // exception.
    const BufferedLog bufferedLog;
    try {
        InitialiseCrypto();
        Database database(options.db, settings->DatabaseConnections());
        if (options.demo) {
            const char* password = std::getenv("MENU_BACKOFFICE_DEMO_PASSWORD");
            const std::vector<std::string> errors = SeedDemo(
                database, options.demoData, password != nullptr ? password : "demo", SystemSeconds);
            for (const std::string& error : errors) {
                LogError("demo: " + error);
            }
            if (!errors.empty()) {
                return 1;
            }
        }
        BackOfficeServer server(database, *settings, SystemSeconds);
        const int port = server.Bind(options.bind, options.port);
        if (port < 0) {
            return 1;
        }
        std::printf("listening on %s\n", HostAndPort(options.bind, port).c_str());
        // Output to a pipe or file is buffered, so without the flush a program waiting for this
        // line would not see it while the server runs.
        std::fflush(stdout);

        std::atomic<bool> serverEnded = false;
        // Needs no atomic: it is written on the serving thread and read only after the join.
        bool served = false;
        std::thread serving([&] {
            served = server.Run();
            serverEnded = true;
        });
        WaitForStop(stopSignals, serverEnded);
        // A stop that comes before the server has started listening is lost, so repeat it.
        while (!serverEnded) {
            server.Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        serving.join();
        // WaitForStop also returns when Run ended without a signal, so the result of Run decides
        // between exit codes 1 and 0.
        if (!served) {
            LogError("the server stopped serving unexpectedly");
            return 1;
        }
        LogInfo("stopped");
        return 0;
    } catch (const std::exception& e) {
        LogError(e.what());
        return 1;
    }
}

}  // namespace backoffice
