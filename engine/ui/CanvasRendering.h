#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"

namespace engine {

class Canvas;

// Hands every enabled canvas to the renderer once per frame, in draw order: overlays as
// screen lists, world-space canvases through their canvas-to-world matrix. Made by the first
// canvas that is enabled. The renderer copies what it is handed, so one list serves every
// canvas and a steady UI stops allocating.
class CanvasRendering : public EngineService {
public:
    explicit CanvasRendering(Engine& engine);
    ~CanvasRendering() override;

private:
    void Submit();

    Engine& engine;
    std::uint64_t submitter = 0;
    std::vector<Canvas*> canvases;
    DrawList list;
};

}  // namespace engine
