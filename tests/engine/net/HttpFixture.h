#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/net/Http.h"
#include "engine/net/HttpService.h"
#include "engine/net/LocalServer.h"
#include "support/EngineFixture.h"

namespace nettest {

struct Outcome {
    std::optional<engine::HttpResponse> response;
};

struct Requester : engine::Component {};

inline engine::Task<> SendAndKeep(engine::HttpRequest request, std::shared_ptr<Outcome> outcome) {
    outcome->response = co_await engine::Http::Send(std::move(request));
}

// Sends from a task of `owner`; the outcome fills in when the task resumes.
inline std::shared_ptr<Outcome> Begin(engine::Component& owner, engine::HttpRequest request) {
    auto outcome = std::make_shared<Outcome>();
    owner.StartTask(SendAndKeep(std::move(request), outcome));
    return outcome;
}

// Steps `engine` until `done` holds, pausing a moment between frames so that the server and
// the sockets move on; false after `maxFrames`, so a fault cannot hang the test.
inline bool StepUntil(engine::Engine& engine, const std::function<bool()>& done,
                      int maxFrames = 20000) {
    for (int frame = 0; frame < maxFrames && !done(); ++frame) {
        engine.Frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

class HttpTest : public testsupport::EngineTest {
protected:
    engine::HttpService& service() { return engine.Service<engine::HttpService>(); }

    Requester& NewRequester() {
        return *engine.CreateObject("requester").AddComponent<Requester>();
    }

    bool StepUntil(const std::function<bool()>& done) { return nettest::StepUntil(engine, done); }

    // One request from a fresh component, stepped to its end.
    engine::HttpResponse Fetch(engine::HttpRequest request) {
        auto outcome = Begin(NewRequester(), std::move(request));
        if (!StepUntil([&] { return outcome->response.has_value(); })) {
            ADD_FAILURE() << "no response came";
            return {};
        }
        return *outcome->response;
    }
};

// Base classes are made in order and destroyed in reverse: the Engine goes first and closes
// its kept-alive connections, so the server's threads stop at once instead of waiting out
// their keep-alive time.
struct ServerFirst {
    LocalServer server;
};

// Add routes to `server.http`, then call server.Start().
class HttpServerTest : public ServerFirst, public HttpTest {};

}  // namespace nettest
