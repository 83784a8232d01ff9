#pragma once

#include <cstdint>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/text/TextLayout.h"

namespace engine {
class Engine;
class Renderer;
}  // namespace engine

namespace app {

// The `--stats` panel: the renderer's summary of the last second (frames per second, draw calls,
// triangles, frame time) in a dark box at the top left of the safe area, over everything else.
// It is laid out again only when a new summary comes, once a second; the panel's own two draw
// calls are in the counts it shows from its second summary on.
class StatsOverlay {
public:
    explicit StatsOverlay(engine::Engine& engine);
    ~StatsOverlay();
    StatsOverlay(const StatsOverlay&) = delete;
    StatsOverlay& operator=(const StatsOverlay&) = delete;

    // Empty until the first summary.
    const std::string& text() const { return shown; }
    const engine::DrawList& drawList() const { return panel; }

private:
    void Submit();
    void Rebuild();

    engine::Renderer& renderer;
    std::uint64_t submitter = 0;
    std::uint64_t summaryShown = 0;
    int screenHeightShown = 0;
    std::string shown;
    engine::TextLayout layout;
    engine::DrawList panel;
};

}  // namespace app
