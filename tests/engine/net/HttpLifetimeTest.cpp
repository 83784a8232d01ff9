#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "engine/net/Http.h"
#include "engine/net/HttpFixture.h"
#include "engine/util/Log.h"
#include "support/TempDir.h"

using engine::HttpRequest;
using engine::HttpResponse;
using engine::Task;

namespace {

// Lets a transfer get under way: connected and its request written.
void StepAFewFrames(engine::Engine& engine) {
    int frames = 0;
    nettest::StepUntil(engine, [&] { return ++frames > 30; });
}

enum class Stop { DestroyOwner, DeactivateOwner };

class HttpOwnerStops : public nettest::HttpTest, public ::testing::WithParamInterface<Stop> {};

TEST_P(HttpOwnerStops, MidFlightTheTransferIsCancelledAndItsTaskNeverResumes) {
    nettest::StalledServer stalled;
    nettest::Requester& owner = NewRequester();
    auto outcome = nettest::Begin(owner, HttpRequest::Get(stalled.Url("/menu")));
    StepAFewFrames(engine);
    ASSERT_EQ(service().InFlightCount(), 1u);

    if (GetParam() == Stop::DestroyOwner) {
        engine.Destroy(&owner.object());
    } else {
        owner.object().SetActive(false);
    }
    Step(2);
    EXPECT_EQ(service().InFlightCount(), 0u);
    EXPECT_FALSE(outcome->response.has_value());
    EXPECT_TRUE(stalled.ClientClosesConnection());
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpOwnerStops,
                         ::testing::Values(Stop::DestroyOwner, Stop::DeactivateOwner),
                         [](const auto& info) {
                             return std::string(info.param == Stop::DestroyOwner ? "Destroyed"
                                                                                 : "Deactivated");
                         });

TEST(HttpEngineTeardown, RequestsInFlightAreClosedAndALooseTaskHearsOfIt) {
    nettest::StalledServer stalled;
    auto looseOutcome = std::make_shared<nettest::Outcome>();
    Task<> loose;  // owned by no component, so it outlives the Engine
    engine::LogCapture log;
    {
        testsupport::TempDir dir;
        engine::Engine engine{engine::EngineConfig{dir.str(), 1u}};
        auto owned = nettest::Begin(*engine.CreateObject("r").AddComponent<nettest::Requester>(),
                                    HttpRequest::Get(stalled.Url("/owned")));
        loose = nettest::SendAndKeep(HttpRequest::Get(stalled.Url("/loose")), looseOutcome);
        StepAFewFrames(engine);
        ASSERT_EQ(engine.Service<engine::HttpService>().InFlightCount(), 2u);
    }
    EXPECT_TRUE(stalled.ClientClosesConnection());
    EXPECT_TRUE(stalled.ClientClosesConnection());
    EXPECT_TRUE(log.ContainsError("HTTP GET " + stalled.Url("/loose") + " failed: "));
    EXPECT_FALSE(log.Contains(stalled.Url("/owned")));
    EXPECT_FALSE(loose.IsDone());
    EXPECT_FALSE(looseOutcome->response.has_value());
}

// Answers only once `expected` requests are waiting together, so it can only succeed when they
// are all in flight at the same time.
class Gathering {
public:
    explicit Gathering(int expected) : expected(expected) {}

    bool ArriveAndWait() {
        std::unique_lock lock(mutex);
        ++arrived;
        changed.notify_all();
        return changed.wait_for(lock, std::chrono::seconds(10),
                                [this] { return arrived >= expected; });
    }

private:
    const int expected;
    int arrived = 0;
    std::mutex mutex;
    std::condition_variable changed;
};

using HttpConcurrency = nettest::HttpServerTest;

TEST_F(HttpConcurrency, SeveralRequestsAreInFlightAtOnceAndEachGetsItsOwnReply) {
    // Shared with the handlers: one may still wait in it when a failed test ends.
    auto gathering = std::make_shared<Gathering>(4);
    server.http.Get("/gather", [gathering](const httplib::Request& req, httplib::Response& res) {
        if (gathering->ArriveAndWait()) {
            res.set_content("reply to " + req.get_param_value("id"), "text/plain");
        } else {
            res.status = 504;
        }
    });
    server.Start();

    auto a = nettest::Begin(NewRequester(), HttpRequest::Get(server.Url("/gather?id=a")));
    auto b = nettest::Begin(NewRequester(), HttpRequest::Get(server.Url("/gather?id=b")));
    // One task with two requests started before its first co_await.
    auto pair = std::make_shared<std::string>();
    NewRequester().StartTask([](std::string url, std::shared_ptr<std::string> out) -> Task<> {
        engine::HttpSend c = engine::Http::Send(HttpRequest::Get(url + "?id=c"));
        engine::HttpSend d = engine::Http::Send(HttpRequest::Get(url + "?id=d"));
        const HttpResponse first = co_await d;
        const HttpResponse second = co_await c;
        *out = first.text + ", " + second.text;
    }(server.Url("/gather"), pair));

    ASSERT_TRUE(StepUntil([&] { return a->response && b->response && !pair->empty(); }));
    EXPECT_EQ(a->response->text, "reply to a");
    EXPECT_EQ(b->response->text, "reply to b");
    EXPECT_EQ(*pair, "reply to d, reply to c");
    EXPECT_EQ(service().InFlightCount(), 0u);
}

}  // namespace
