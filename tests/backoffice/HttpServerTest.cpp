/*
 * Drives a real server over loopback sockets to check its deadlines, limits, reply order and
 * shutdown. TestServer binds a free port and runs the server on its own thread, with Handle()
 * answering at once, from a helper thread or not at all. RawConnection sends exact bytes,
 * including half-finished requests, while httplib::Client plays the well-behaved visitor. Tests
 * start from Limits(), whose header and body deadlines are too long to fire, and shorten just the
 * one they examine.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "backoffice/HttpServer.h"
#include "backoffice/support/RawConnection.h"

namespace {

using backoffice::HttpLimits;
using backoffice::HttpReply;
using backoffice::HttpRequest;
using backoffice::HttpServer;
using backoffice::Responder;
using backofficetest::RawConnection;
using namespace std::chrono_literals;

// Longer than any test runs: a reply that comes was not forced by a deadline.
constexpr auto kNever = std::chrono::hours(1);
// How long a test waits for something that should come at once; only a broken server waits.
constexpr auto kPatience = 30s;

// Serves the test routes and is also handed to the server as one of its callbacks.
HttpReply TextReply(int status, std::string text) {
    HttpReply reply;
    reply.status = status;
    reply.contentType = "text/plain";
    reply.body = std::make_shared<const std::string>(std::move(text));
    return reply;
}

// A server on a free port of 127.0.0.1 with a few routes, run on a thread of its own:
//   /          "ok"
//   /echo      the size of the body
//   /later     answered from another thread
//   /dropped   never answered by the handler
class TestServer {
public:
    // The handler captures this before the later members are built. That works because the thread
    // that runs the server starts in the constructor body, when they all exist.
    explicit TestServer(HttpLimits limits)
        : server(limits, {[this](HttpRequest request, Responder respond) {
                              Handle(std::move(request), std::move(respond));
                          },
                          TextReply,
                          [](const HttpRequest&, int) {},
                          {}}) {
        // Port 0 asks the system for a free port and Bind() returns the one chosen. Binding before
        // the thread starts means Port() is valid as soon as the constructor returns.
        port = server.Bind("127.0.0.1", 0);
        running = std::thread([this] { server.Run(); });
    }
    // The order matters: once Run() has ended and its thread is joined, no handler can add another
    // helper, so the loop joins a complete list. The helpers are joined before the server member
    // is destroyed, as they may still be calling their responders.
    ~TestServer() {
        server.Stop();
        running.join();
        std::lock_guard lock(helpersMutex);
        for (std::thread& helper : helpers) {
            helper.join();
        }
    }

    int Port() const { return port; }
    HttpServer& Server() { return server; }
    int Handled() const { return handled; }

private:
    // Runs on the server's threads, of which Limits() allows two, hence the atomic counter and the
    // mutex around helpers. For /dropped the responder goes out of scope uncalled, which the
    // server is expected to turn into a 500.
    void Handle(HttpRequest request, Responder respond) {
        ++handled;
        if (request.target == "/echo") {
            respond(TextReply(200, std::to_string(request.body.size())));
        } else if (request.target == "/later") {
            std::lock_guard lock(helpersMutex);
            // The lambda holds its own copy of the responder, so the reply can be given after
            // Handle() has returned.
            helpers.emplace_back([respond] { respond(TextReply(200, "later")); });
        } else if (request.target != "/dropped") {
            respond(TextReply(200, "ok"));
        }
    }

    HttpServer server;
    int port = -1;
    std::atomic<int> handled = 0;
    std::mutex helpersMutex;
    std::vector<std::thread> helpers;
    std::thread running;
};

HttpLimits Limits() {
    HttpLimits limits;
    limits.headerDeadline = kNever;
    limits.bodyDeadline = kNever;
    limits.lingerDeadline = 200ms;
    limits.ioThreads = 2;
    return limits;
}

// Without a line end, find() gives npos and the whole text comes back, so an empty reply yields an
// empty status line.
std::string StatusLine(const std::string& reply) {
    return reply.substr(0, reply.find("\r\n"));
}

TEST(HttpServer, ASlowHeaderIsCutOffWhileOthersAreServed) {
    HttpLimits limits = Limits();
    // Lines arrive about every 100 ms, so a deadline that started again with each line would not
    // run out. The 400 ms have to count for the header as a whole.
    limits.headerDeadline = 400ms;
    TestServer server(limits);

    RawConnection slow(server.Port());
    ASSERT_TRUE(slow.Send("GET / HTTP/1.1\r\nHost: x\r\n"));
    // Atomic because the trickling thread sets it while the main loop reads it. The text in heard
    // needs no lock, as it is read only after join().
    std::atomic<bool> cut = false;
    std::string heard;
    std::thread trickle([&] {
        // A line every 100 ms, for as long as the server listens (20 s at most).
        for (int line = 0; line < 200 && !cut; ++line) {
            if (!slow.Send("X-Slow: " + std::to_string(line) + "\r\n")) {
                break;
            }
            // The 100 ms limit of this read also sets the pace at which lines are sent.
            heard += slow.ReadUntilClosed(100ms);
            cut = slow.Closed();
        }
    });
    httplib::Client others("127.0.0.1", server.Port());
    int served = 0;
    while (!cut && served < 10'000) {
        const httplib::Result reply = others.Get("/");
        ASSERT_TRUE(reply) << reply.error();
        EXPECT_EQ(reply->status, 200);
        ++served;
    }
    trickle.join();
    EXPECT_TRUE(cut);
    EXPECT_EQ(heard, "") << "the slow client was answered";
    EXPECT_GT(served, 0);
}

TEST(HttpServer, ManyClientsHalfWayThroughTheirHeadersStarveNoOne) {
    HttpLimits limits = Limits();
    limits.maxConnectionsPerClient = 1000;
    TestServer server(limits);
    std::vector<std::unique_ptr<RawConnection>> stalled;
    // Far more stalled connections than the two I/O threads: if each one held a thread while its
    // header was incomplete, the visitor below would get no answer.
    for (int i = 0; i < 300; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(server.Port()));
        ASSERT_TRUE(stalled.back()->Send("GET / HTTP/1.1\r\nHost: x\r\n")) << i;
    }
    httplib::Client others("127.0.0.1", server.Port());
    for (int i = 0; i < 50; ++i) {
        const httplib::Result reply = others.Get("/");
        ASSERT_TRUE(reply) << i << " " << reply.error();
        EXPECT_EQ(reply->status, 200);
    }
    // The stalled connections are still open, since the header deadline of an hour cannot have
    // closed them.
    EXPECT_GE(server.Server().OpenConnections(), 300u);
}

TEST(HttpServer, RefusesUnreadableRequestsAsSoonAsTheHeaderIsIn) {
    // A hundred short lines add up to under 2 KB, so it is their number that is tested here, not
    // their size.
    const std::string manyHeaders = [] {
        std::string text;
        for (int i = 0; i < 100; ++i) {
            text += "X-Filler-" + std::to_string(i) + ": 1\r\n";
        }
        return text;
    }();
    // 16385 is one byte over 16 KiB. The announced bodies are not sent in full, and with a body
    // deadline of an hour a reply can only come from reading the header.
    const struct {
        const char* what;
        std::string request;
        const char* status;
    } cases[] = {
        {"a body of 100 MB announced and not sent",
         "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n", "413"},
        {"a body just over the limit",
         "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 16385\r\n\r\n", "413"},
        {"a chunked body",
         "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n", "411"},
        {"another transfer coding",
         "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n", "411"},
        {"100 header lines", "GET / HTTP/1.1\r\nHost: x\r\n" + manyHeaders + "\r\n", "431"},
        {"20 KiB of header",
         "GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(20 * 1024, 'a') + "\r\n\r\n", "431"},
        {"no HTTP at all", "HELLO THERE\r\n\r\n", "400"},
    };
    TestServer server(Limits());
    for (const auto& c : cases) {
        RawConnection client(server.Port());
        ASSERT_TRUE(client.Send(c.request)) << c.what;
        const std::string reply = client.ReadUntilClosed(kPatience);
        EXPECT_TRUE(client.Closed()) << c.what;
        // Twelve characters cover "HTTP/1.1 " (nine) and the three digits of the status, leaving
        // the reason phrase out of the comparison.
        EXPECT_EQ(StatusLine(reply).substr(0, 12), std::string("HTTP/1.1 ") + c.status)
            << c.what << ": " << reply;
        EXPECT_NE(reply.find("Connection: close"), std::string::npos) << c.what;
    }
    // Each request was turned away before reaching the handler.
    EXPECT_EQ(server.Handled(), 0);
}

TEST(HttpServer, ABodyThatComesTooSlowlyIsCutOffUnanswered) {
    HttpLimits limits = Limits();
    limits.bodyDeadline = 300ms;
    TestServer server(limits);
    RawConnection client(server.Port());
    // One byte of the ten announced, so the request stays incomplete until the body deadline of
    // 300 ms.
    ASSERT_TRUE(client.Send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\n1"));
    EXPECT_EQ(client.ReadUntilClosed(kPatience), "");
    EXPECT_TRUE(client.Closed());
    EXPECT_EQ(server.Handled(), 0);
}

TEST(HttpServer, CapsTheConnectionsOfEachClient) {
    HttpLimits limits = Limits();
    limits.maxConnectionsPerClient = 3;
    TestServer server(limits);
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawConnection>(server.Port()));
    }
    // Accepted in order, so once one more is refused the three are surely in.
    RawConnection refused(server.Port());
    EXPECT_EQ(StatusLine(refused.ReadUntilClosed(kPatience)), "HTTP/1.1 503 Service Unavailable");
    EXPECT_TRUE(refused.Closed());

    RawConnection elsewhere(server.Port(), "127.0.0.2");
    ASSERT_TRUE(elsewhere.Send("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(StatusLine(elsewhere.ReadUntil("ok", kPatience)), "HTTP/1.1 200 OK");

    held.pop_back();
    // The server notices the closed socket in its own time, so this polls for up to 1000 times 5
    // ms, about 5 s. Two held connections and the one from elsewhere make the 3 it waits for.
    for (int tries = 0; tries < 1000 && server.Server().OpenConnections() > 3; ++tries) {
        std::this_thread::sleep_for(5ms);
    }
    RawConnection again(server.Port());
    ASSERT_TRUE(again.Send("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(StatusLine(again.ReadUntil("ok", kPatience)), "HTTP/1.1 200 OK");
}

TEST(HttpServer, AnswersInOrderFromAnyThreadAndFailsRequestsLeftUnanswered) {
    TestServer server(Limits());
    RawConnection client(server.Port());
    // Pipelined: every reply comes, each after the one before.
    ASSERT_TRUE(
        client.Send("GET /later HTTP/1.1\r\nHost: x\r\n\r\nGET /dropped HTTP/1.1\r\nHost: "
                    "x\r\n\r\nGET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    // The last request asks for Connection: close, which is what ends this read.
    const std::string replies = client.ReadUntilClosed(kPatience);
    const std::size_t later = replies.find("HTTP/1.1 200 OK");
    const std::size_t failed = replies.find("HTTP/1.1 500 Internal Server Error");
    // Starts one character past the first 200 reply, so as to find the second one and not the same
    // again.
    const std::size_t last = replies.find("HTTP/1.1 200 OK", later + 1);
    ASSERT_NE(later, std::string::npos) << replies;
    ASSERT_NE(failed, std::string::npos) << replies;
    ASSERT_NE(last, std::string::npos) << replies;
    EXPECT_LT(later, failed);
    EXPECT_LT(failed, last);
    EXPECT_NE(replies.find("later"), std::string::npos);
    EXPECT_TRUE(client.Closed());
}

TEST(HttpServer, ABodyAfterExpectContinueIsRead) {
    TestServer server(Limits());
    RawConnection client(server.Port());
    // The body is held back until the interim 100 reply has come, as a client using this header
    // does.
    ASSERT_TRUE(client.Send(
        "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n"));
    EXPECT_EQ(StatusLine(client.ReadUntil("\r\n\r\n", kPatience)), "HTTP/1.1 100 Continue");
    ASSERT_TRUE(client.Send("hello"));
    // The 5 after the blank line is the body: /echo answers with the number of bytes in "hello".
    const std::string reply = client.ReadUntil("\r\n\r\n5", kPatience);
    EXPECT_EQ(StatusLine(reply), "HTTP/1.1 200 OK") << reply;
}

TEST(HttpServer, StopsWithIdleAndHalfSentRequestsOpen) {
    // One client that has sent nothing and one stuck in its header. Neither may keep Run() from
    // returning.
    for (const char* sent : {"", "GET / HTTP/1.1\r\nHost: x\r\n"}) {
        // On the heap so that the server can be destroyed while the client's socket is still open.
        auto server = std::make_unique<TestServer>(Limits());
        RawConnection idle(server->Port());
        ASSERT_TRUE(idle.Send(sent));
        server.reset();  // returns only once Run() has
        EXPECT_TRUE(idle.ClosedWithin(kPatience)) << sent;
    }
}

}  // namespace
