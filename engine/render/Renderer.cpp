/*
 * Turns a frame's submissions into a drawn picture and measures the cost. Submitters and direct
 * calls fill one shared FramePlan; RenderFrame adds the world, batches the lists, hands the plan
 * to the backend and empties it. Presenting waits for the Present hook, with framePending carrying
 * the news that a drawn frame is due. Opening a window swaps the null backend for OpenGL, while
 * the rest of the path stays the same.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/render/Camera.h"
#include "engine/render/PictureStreaming.h"
#include "engine/render/Screen.h"
#include "engine/render/detail/FramePlanner.h"
#include "engine/render/detail/GlBackend.h"
#include "engine/render/detail/ListBatcher.h"
#include "engine/render/detail/NullBackend.h"
#include "engine/render/detail/RenderRegistry.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// The steady clock never runs backwards when the system time is set, but its zero is arbitrary, so
// use differences of these values and not the values themselves.
double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Behind a pointer, so the public header needs none of the detail types.
struct Renderer::State {
    detail::FramePlan plan;
    detail::MeshCheck meshes;
    detail::ListBatcher lists;
    detail::OnceLog problems;
};

Renderer::Renderer(Engine& engine)
    : engine(engine),
      backend(std::make_unique<detail::NullBackend>()),
      state(std::make_unique<State>()) {
    renderHook = engine.AddFrameHook(FrameSlot::Render, [this] { RenderFrame(); });
    // At the start of the next frame: the frame stays readable (Screenshot) until then.
    presentHook = engine.AddFrameHook(FrameSlot::Present, [this] {
        // Present can run with nothing drawn since the last one, as before the first Render, so
        // the flag guards the call.
        if (framePending) {
            framePending = false;
            backend->Present();
        }
    });
}

Renderer::~Renderer() {
    // Both hooks capture `this`, so they go before the backend and plan they would use.
    engine.RemoveFrameHook(renderHook);
    engine.RemoveFrameHook(presentHook);
    // The GL objects go while their context still exists.
    backend.reset();
    _window.reset();
}

bool Renderer::OpenWindow(const WindowOptions& options, std::string* error) {
    if (_window != nullptr) {
        if (error != nullptr) {
            *error = "the renderer has a window already";
        }
        return false;
    }
    // Window and backend are built in locals, so a failure of either leaves the members untouched,
    // and a window already opened is destroyed on return.
    std::unique_ptr<Window> window = Window::Open(engine, options, error);
    if (window == nullptr) {
        return false;
    }
    std::unique_ptr<detail::GlBackend> gl = detail::GlBackend::Create(*window, error);
    if (gl == nullptr) {
        return false;
    }
    backend = std::move(gl);
    _window = std::move(window);
    // A frame still pending was drawn by the replaced backend; the new one has nothing to present
    // yet.
    framePending = false;
    return true;
}

bool Renderer::drawsPixels() const {
    // The window is stored only together with a GL backend, so having one means that pixels are
    // drawn.
    return _window != nullptr;
}

std::uint64_t Renderer::AddSubmitter(std::function<void()> submit, SubmitLayer layer) {
    // Ids start at 1, which leaves 0 free to mark a removed entry.
    submitters.push_back({++lastSubmitterId, std::move(submit), layer});
    return lastSubmitterId;
}

void Renderer::RemoveSubmitter(std::uint64_t id) {
    // Only unmarked here: the submitter may be the one running.
    for (Submitter& s : submitters) {
        if (s.id == id) {
            s.id = 0;
        }
    }
}

void Renderer::RunSubmitters() {
    // Submitters added meanwhile run from the next frame on.
    const std::size_t count = submitters.size();
    // One pass per layer keeps the order of adding within each: overlay A, scene B and scene C,
    // added in that order, run as B, C, A.
    for (const SubmitLayer layer : {SubmitLayer::Scene, SubmitLayer::Overlay}) {
        // Indexed because push_back on a deque invalidates iterators; it leaves references valid,
        // so the running callable stays in place.
        for (std::size_t i = 0; i < count; ++i) {
            // The id is tested right before the call, so a submitter removed by an earlier one in
            // this frame no longer runs.
            if (submitters[i].id != 0 && submitters[i].layer == layer) {
                submitters[i].submit();
            }
        }
    }
    // Erasing waits until the loops are done, since it would destroy or move callables and shift
    // the indices.
    std::erase_if(submitters, [](const Submitter& s) { return s.id == 0; });
}

void Renderer::SubmitScreen(const DrawList& list) {
    detail::PlanList(state->plan, list, false, glm::mat4(1.0f), state->problems);
}

void Renderer::SubmitWorld(const DrawList& list, const glm::mat4& model) {
    detail::PlanList(state->plan, list, true, model, state->problems);
}

Picture Renderer::Screenshot() {
    return backend->ReadPixels();
}

void Renderer::ReportStreamedPictures(const detail::FramePlan& plan) {
    const auto report = [this](const std::shared_ptr<const Picture>& texture) {
        if (texture != nullptr && texture->stream != nullptr) {
            // A picture used by several draws is reported once for each of them.
            engine.Service<PictureStreaming>().Drawn(texture);
        }
    };
    for (const auto* draws : {&plan.opaque, &plan.sprites}) {
        for (const detail::WorldDraw& draw : *draws) {
            report(draw.texture);
        }
    }
    for (const detail::ListBatch& batch : plan.batches) {
        report(batch.texture);
    }
}

void Renderer::RenderFrame() {
    const double start = WallSeconds();
    // Runs before anything is read from the plan, so lists from submitters are batched and drawn
    // in this same frame.
    RunSubmitters();
    detail::FramePlan& plan = state->plan;
    plan.screenSize = {Screen::width(), Screen::height()};
    plan.clearColour = settings.clearColour;
    if (const Camera* camera = Camera::main()) {
        detail::PlanWorld(plan, engine.Service<detail::RenderRegistry>(), *camera, settings,
                          state->meshes, state->problems);
        // Rearms the message, so losing the camera again later is logged again.
        cameraMissingLogged = false;
    } else {
        if (!cameraMissingLogged) {
            Log::Info(
                "Renderer: no main camera; the world is not drawn (set isMainCamera on "
                "the scene's camera)");
            cameraMissingLogged = true;
        }
    }
    state->lists.Batch(plan, settings.batchLists);
    // Reads the plan's batches, so it stays after the batching and before Clear.
    ReportStreamedPictures(plan);
    const detail::DrawCounts counts = backend->Draw(plan);
    plan.Clear();
    framePending = true;

    // The span from `start` covers submitters, planning, batching and drawing, but not Present,
    // which runs in its own hook.
    const double end = WallSeconds();
    lastStats.drawCalls = counts.drawCalls;
    lastStats.triangles = counts.triangles;
    lastStats.textures = counts.textures;
    lastStats.renderMilliseconds = static_cast<float>((end - start) * 1000.0);
    lastStats.frameMilliseconds =
        lastFrameStart < 0.0 ? 0.0f : static_cast<float>((start - lastFrameStart) * 1000.0);
    lastFrameStart = start;
    SummariseStats(end);
}

void Renderer::SummariseStats(double now) {
    // Paced by the engine's unscaled clock, so fixed-step headless runs summarise every 60
    // frames; the rates themselves are measured on the wall clock.
    const double clock = engine.clock().unscaledTime;
    // The first call only opens the window of measurement: its frame's work was done before
    // statsWallStart and is not counted.
    if (!statsStarted) {
        statsStarted = true;
        statsWindowStart = clock;
        statsWallStart = now;
        return;
    }
    ++statsFrames;
    statsRenderMilliseconds += lastStats.renderMilliseconds;
    // The frame before this one, whole: this one is still running.
    statsLongestFrame = std::max(statsLongestFrame, engine.lastFrameWorkMilliseconds());
    // The tolerance absorbs rounding: sixty steps of 1/60 may add up to slightly under 1, which
    // would otherwise delay the summary to a 61st frame.
    if (clock - statsWindowStart < 1.0 - 1e-9) {
        return;
    }
    // The floor avoids a division by zero. With 60 frames in 0.5 s of wall time, this gives 120
    // fps and 8.33 ms a frame.
    const double wall = std::max(now - statsWallStart, 1e-9);
    summary.framesPerSecond = static_cast<float>(statsFrames / wall);
    summary.drawCalls = lastStats.drawCalls;
    summary.triangles = lastStats.triangles;
    summary.textures = lastStats.textures;
    summary.frameMilliseconds = static_cast<float>(wall * 1000.0 / statsFrames);
    summary.renderMilliseconds = static_cast<float>(statsRenderMilliseconds / statsFrames);
    summary.longestFrameMilliseconds = statsLongestFrame;
    ++summaries;
    if (logStats) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "render stats: %.0f fps, %d draw calls, %d triangles, %d textures, "
                      "frame %.2f ms, render %.2f ms, longest frame %.2f ms",
                      summary.framesPerSecond, summary.drawCalls, summary.triangles,
                      summary.textures, summary.frameMilliseconds, summary.renderMilliseconds,
                      summary.longestFrameMilliseconds);
        Log::Info(line);
    }
    // Restarts from the present clock rather than adding one second, so a long stall yields one
    // summary and no burst of late ones.
    statsWindowStart = clock;
    statsWallStart = now;
    statsFrames = 0;
    statsRenderMilliseconds = 0.0;
    statsLongestFrame = 0.0f;
}

}  // namespace engine
