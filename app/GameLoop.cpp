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

using Clock = std::chrono::steady_clock;

// Waits until `period` has passed since `last`, the start of the previous frame, and returns
// the start of this one.
Clock::time_point PaceFrame(Clock::time_point last, Clock::duration period) {
    std::this_thread::sleep_until(last + period);
    return Clock::now();
}

}  // namespace

void RunFrames(engine::Engine& engine, const GameOptions& options) {
    stopRequested = 0;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    const auto fixedStep = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<float>(options.fixedDeltaSeconds));
    auto last = Clock::now();
    std::uint64_t frames = 0;
    while (!engine.QuitRequested() && stopRequested == 0 &&
           (options.frames == 0 || frames < options.frames)) {
        float dt = options.fixedDeltaSeconds;
        if (!options.headless) {
            const int target = engine.clock().targetFrameRate;
            auto now = Clock::now();
            // A second wait on top of the swap's would miss every other refresh.
            if (target > 0 || !SwapWaitsForRefresh(engine)) {
                const int fps = target > 0 ? target : 60;
                now = PaceFrame(last, std::chrono::microseconds(1000000 / fps));
            }
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        } else if (options.realtime) {
            // A frame slower than the step is not made up for: game time falls behind instead.
            last = PaceFrame(last, fixedStep);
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
