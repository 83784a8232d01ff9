#pragma once

#include "engine/render/detail/RenderBackend.h"

namespace engine::detail {

// Draws nothing and counts the draw calls and triangles the GL backend would make for the
// same plan. Reads back an invalid picture.
class NullBackend final : public RenderBackend {
public:
    DrawCounts Draw(const FramePlan& plan) override;
    Picture ReadPixels() override { return {}; }
};

}  // namespace engine::detail
