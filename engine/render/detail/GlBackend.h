#pragma once

#include <memory>
#include <string>

#include <epoxy/gl.h>

#include "engine/render/detail/FramePlanner.h"
#include "engine/render/detail/GlResources.h"
#include "engine/render/detail/GlShaders.h"
#include "engine/render/detail/RenderBackend.h"

namespace engine {
class Window;
}

namespace engine::detail {

// OpenGL 3.3 core / ES 3.0 on the window's context, which must stay current and outlive the
// backend. Draws straight into the default framebuffer; Present swaps it on a visible window,
// and an offscreen surface is never swapped, so it can be read back at any time.
// Not done yet: frustum culling of meshes (list items off the target are left out when
// batched), instancing, multisampling, more than one camera.
class GlBackend final : public RenderBackend {
public:
    static std::unique_ptr<GlBackend> Create(Window& window, std::string* error);
    ~GlBackend() override;

    DrawCounts Draw(const FramePlan& plan) override;
    void Present() override;
    Picture ReadPixels() override;

private:
    GlBackend(Window& window, WorldProgram world, ListProgram list);
    void DrawWorld(const FramePlan& plan, const std::vector<WorldDraw>& draws, DrawCounts& counts);
    void DrawLists(const FramePlan& plan, DrawCounts& counts);
    // The batches of one kind (world or screen lists), in the order they were planned.
    void DrawListPass(const FramePlan& plan, bool worldPass, DrawCounts& counts);

    Window& window;
    WorldProgram world;
    ListProgram list;
    GlResources resources;
    GLuint listVertexArray = 0;
    GLuint listVertexBuffer = 0;
    GLuint listIndexBuffer = 0;
    GLuint listSlotBuffer = 0;
    GLuint listPlacementBuffer = 0;  // the ListPlacements block
    OnceLog problems;
};

}  // namespace engine::detail
