#pragma once

#include "engine/pictures/Picture.h"
#include "engine/render/detail/FramePlan.h"

namespace engine::detail {

// Carries out frame plans. Each backend counts the draw calls it really makes.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual DrawCounts Draw(const FramePlan& plan) = 0;
    // Shows the last frame drawn; called just before the next frame starts, so the frame can
    // be read back until then.
    virtual void Present() {}
    // The last frame, top row first; invalid when nothing is drawn into pixels.
    virtual Picture ReadPixels() = 0;
};

}  // namespace engine::detail
