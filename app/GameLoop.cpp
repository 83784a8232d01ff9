#include "app/GameLoop.h"

#include <chrono>
#include <csignal>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/util/Log.h"

namespace app {
namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) {
    stopRequested = 1;
}

bool SwapWaitsForRefresh(engine::Engine& engine) {
    if (!engine.HasService<engine::Renderer>()) {
        return false;
    }
    const engine::Window* window = engine.Service<engine::Renderer>().window();
    return window != nullptr && window->vsync();
}

}  // namespace

void RunFrames(engine::Engine& engine, const GameOptions& options) {
    stopRequested = 0;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    std::uint64_t frames = 0;
    while (!engine.QuitRequested() && stopRequested == 0 &&
           (options.frames == 0 || frames < options.frames)) {
        float dt = options.fixedDeltaSeconds;
        if (!options.headless) {
            const int target = engine.clock().targetFrameRate;
            // A second wait on top of the swap's would miss every other refresh.
            if (target > 0 || !SwapWaitsForRefresh(engine)) {
                const int fps = target > 0 ? target : 60;
                std::this_thread::sleep_until(last + std::chrono::microseconds(1000000 / fps));
            }
            const auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        engine.Frame(dt);
        ++frames;
    }
    if (stopRequested != 0) {
        engine::Log::Info("stopped by signal after " + std::to_string(frames) + " frames");
    }
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

}  // namespace app
