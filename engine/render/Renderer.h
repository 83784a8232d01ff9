#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/pictures/Picture.h"
#include "engine/platform/Window.h"
#include "engine/render/DrawList.h"

namespace engine {

namespace detail {
class RenderBackend;
struct FramePlan;
}  // namespace detail

// One warm sun over the room, in the restaurant's flat style.
struct RenderSettings {
    glm::vec4 clearColour{0.965f, 0.945f, 0.914f, 1.0f};  // warm paper, #F6F1E9
    glm::vec3 lightDirection{0.35f, -0.8f, 0.5f};         // where the light travels
    glm::vec3 lightColour{0.52f, 0.48f, 0.42f};
    // High, so the side away from the light stays soft.
    glm::vec3 ambientColour{0.55f, 0.54f, 0.53f};
    // Draw-list items of one texture and clip share a draw call across graphics, lists and
    // world-space canvases wherever nothing drawn between them overlaps them, and items off
    // the target are left out. Off, every item is drawn, merged only with a neighbour of the
    // same placement: the same pixels from many more calls, to compare with.
    bool batchLists = true;
};

// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int textures = 0;                 // pictures held on the GPU
    float frameMilliseconds = 0.0f;   // since the frame before, wall clock
    float renderMilliseconds = 0.0f;  // the renderer's own work in the frame
};

// The averages of the last whole second of the engine's unscaled clock.
struct RenderStatsSummary {
    float framesPerSecond = 0.0f;  // wall clock
    int drawCalls = 0;             // of the second's last frame, as the counts below
    int triangles = 0;
    int textures = 0;
    float frameMilliseconds = 0.0f;
    float renderMilliseconds = 0.0f;
    // The second's slowest Engine::Frame on the wall clock, without the pacing between frames.
    float longestFrameMilliseconds = 0.0f;
};

// Draws every frame, in the Render slot: the world as Camera::main() sees it (opaque meshes,
// then sprites from back to front), then the world lists and then the screen lists submitted
// during the frame, each in the order they came. Draw items with the same texture and clip, on
// the same target, share one draw call when nothing drawn between them overlaps them
// (RenderSettings::batchLists).
//
// Backends: the null one (the default; it counts what it would draw, for headless runs and
// tests) and OpenGL on a window or an offscreen surface (OpenWindow). Pictures and meshes are
// uploaded once per object and released when the renderer holds the last reference.
//
// Texture coordinates: (0, 0) is a picture's bottom-left corner and (1, 1) its top-right, for
// meshes and draw lists alike, so a quad whose y runs up shows the picture upright.
class Renderer : public EngineService {
public:
    explicit Renderer(Engine& engine);
    ~Renderer() override;

    // Opens the window (or offscreen surface) and draws with OpenGL from now on. False, with
    // the reason in `*error`, when that cannot be done; the renderer then stays as it was.
    bool OpenWindow(const WindowOptions& options, std::string* error = nullptr);
    Window* window() const { return _window.get(); }
    bool drawsPixels() const;

    // Lists are drawn in the frame they were submitted in when they come before the renderer
    // draws: from Update or LateUpdate, or from a submitter. Submitters run just before each
    // frame is drawn, in the order they were added; overlay submitters run after all the
    // others, so what they submit is drawn over the scene's canvases.
    enum class SubmitLayer { Scene, Overlay };
    std::uint64_t AddSubmitter(std::function<void()> submit,
                               SubmitLayer layer = SubmitLayer::Scene);
    // Safe from inside a submitter.
    void RemoveSubmitter(std::uint64_t id);

    // Screen-space lists: positions in pixels of the screen, (0, 0) at the bottom left, z
    // ignored. Drawn over the world without depth.
    void SubmitScreen(const DrawList& list);
    // World-space lists: `model` takes the list's positions into the world; hidden behind
    // nearer geometry. Not drawn when there is no main camera.
    void SubmitWorld(const DrawList& list, const glm::mat4& model);

    // The last frame drawn, top row first, the size of the screen. Read any time between
    // frames; the null renderer gives an invalid picture.
    Picture Screenshot();

    RenderSettings settings;
    const RenderStats& stats() const { return lastStats; }
    // Made once a second of the engine's unscaled clock; `statsSummaryCount` counts them, so a
    // display can redraw only when a new one came.
    const RenderStatsSummary& statsSummary() const { return summary; }
    std::uint64_t statsSummaryCount() const { return summaries; }
    // Logs each summary.
    void SetStatsLogging(bool enabled) { logStats = enabled; }

private:
    struct State;
    void RenderFrame();
    // Tells PictureStreaming which streamed pictures this frame draws.
    void ReportStreamedPictures(const detail::FramePlan& plan);
    void RunSubmitters();
    void SummariseStats(double now);

    Engine& engine;
    std::unique_ptr<Window> _window;
    std::unique_ptr<detail::RenderBackend> backend;
    std::unique_ptr<State> state;
    struct Submitter {
        std::uint64_t id;
        std::function<void()> submit;
        SubmitLayer layer;
    };
    std::deque<Submitter> submitters;  // a deque: a submitter may add submitters while it runs
    std::uint64_t lastSubmitterId = 0;
    std::uint64_t renderHook = 0;
    std::uint64_t presentHook = 0;
    bool framePending = false;
    RenderStats lastStats;
    RenderStatsSummary summary;
    std::uint64_t summaries = 0;
    bool logStats = false;
    bool cameraMissingLogged = false;
    double lastFrameStart = -1.0;
    bool statsStarted = false;
    double statsWindowStart = 0.0;  // unscaled engine time
    double statsWallStart = 0.0;
    double statsRenderMilliseconds = 0.0;
    float statsLongestFrame = 0.0f;
    int statsFrames = 0;
};

}  // namespace engine
