/*
 * Draws the renderer's stats summary as a text panel. The renderer calls `Submit` through a
 * registered submitter; it hands over the stored `panel` and has `Rebuild` lay it out anew only
 * when its inputs have changed.
 */
#include "app/StatsOverlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace app {
namespace {

// Design pixels of the 1080x1920 screen.
constexpr float fontSize = 30.0f;
constexpr float margin = 16.0f;
constexpr float padding = 12.0f;
constexpr glm::u8vec4 boxColour{0x23, 0x22, 0x1F, 0xD9};  // the house text colour, mostly opaque
constexpr glm::u8vec4 textColour{0xFF, 0xFF, 0xFF, 0xFF};

// Appends a rectangle as two triangles over four corners. Indices are offset by the vertices
// already in the list: with 4 present, they are 4, 5, 6 and 4, 6, 7.
void AddBox(engine::DrawList& list, glm::vec2 min, glm::vec2 max, glm::u8vec4 colour) {
    const auto base = static_cast<std::uint32_t>(list.vertices.size());
    const glm::vec2 corners[] = {min, {max.x, min.y}, max, {min.x, max.y}};
    for (const glm::vec2 corner : corners) {
        list.vertices.push_back({glm::vec3(corner, 0.0f), glm::vec2(0.0f), colour});
    }
    const auto first = static_cast<std::uint32_t>(list.indices.size());
    for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        list.indices.push_back(base + i);
    }
    list.items.push_back({nullptr, first, 6, false, {}});
}

}  // namespace

StatsOverlay::StatsOverlay(engine::Engine& engine) : renderer(engine.Service<engine::Renderer>()) {
    submitter = renderer.AddSubmitter([this] { Submit(); }, engine::Renderer::SubmitLayer::Overlay);
}

StatsOverlay::~StatsOverlay() {
    // The submitter's lambda holds `this`, so it is removed before the members go.
    renderer.RemoveSubmitter(submitter);
}

void StatsOverlay::Submit() {
    if (renderer.statsSummaryCount() == 0) {
        return;
    }
    // A change of screen height also forces a rebuild, because the sizes and the position depend
    // on it.
    if (renderer.statsSummaryCount() != summaryShown ||
        engine::Screen::height() != screenHeightShown) {
        Rebuild();
    }
    renderer.SubmitScreen(panel);
}

void StatsOverlay::Rebuild() {
    summaryShown = renderer.statsSummaryCount();
    screenHeightShown = engine::Screen::height();
    const engine::RenderStatsSummary& s = renderer.statsSummary();
    char line[160];
    std::snprintf(
        line, sizeof line, "%.0f fps  %d draw calls  %d triangles\nframe %.1f ms  render %.1f ms",
        s.framesPerSecond, s.drawCalls, s.triangles, s.frameMilliseconds, s.renderMilliseconds);
    shown = line;

    // Sized from the design screen, so it reads the same on a phone and in a small window.
    const float scale =
        static_cast<float>(screenHeightShown) / static_cast<float>(engine::Screen::designHeight);
    engine::TextStyle style;
    // At half the design height the font is 15. At a third it would be 10 and is raised to 12,
    // while margin and padding go on shrinking.
    style.fontSize = std::max(12.0f, fontSize * scale);
    style.colour = textColour;
    style.wrap = false;
    engine::LayoutText(style, shown, 0.0f, 0.0f, layout);

    const engine::Rect safe = engine::Input::safeArea();
    const glm::vec2 text = layout.preferredSize();
    // Screen y grows upwards, so the box hangs from the top of the safe area. With a top edge at
    // 1920, scale 1 and text 70 high, the lower edge is 1920 - 16 - 70 - 24 = 1810 and the upper
    // one 1904, a margin below the top.
    const glm::vec2 boxMin(safe.x + margin * scale,
                           safe.y + safe.height - margin * scale - text.y - 2.0f * padding * scale);
    const glm::vec2 boxMax = boxMin + text + glm::vec2(2.0f * padding * scale);

    // `AddBox` and `AppendGlyphs` both append, so the old panel is cleared first; the box goes in
    // before the glyphs to lie behind them.
    panel.Clear();
    AddBox(panel, boxMin, boxMax, boxColour);
    engine::AppendGlyphs(layout, glm::vec3(boxMin + glm::vec2(padding * scale), 0.0f), panel);
}

}  // namespace app
