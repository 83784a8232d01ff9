/*
 * Carries out a FramePlan with OpenGL. Create builds the two shader programs and hands them to a
 * backend, which owns them and the list buffers until it is destroyed. Draw clears the target,
 * then draws the opaque world, the sprites and the draw lists, world ones before screen ones,
 * taking mesh buffers and textures from a resource store. GL state carries over between steps and
 * frames, so each step sets what it needs and their order matters. Present shows the frame, and
 * ReadPixels copies it into a picture. The GL context must be current throughout.
 */
#include "engine/render/detail/GlBackend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/Window.h"
#include "engine/render/FigureBatch.h"

namespace engine::detail {
namespace {

// Sprites leave no depth where they are fully see-through.
constexpr float spriteAlphaCutoff = 0.5f / 255.0f;

void SetViewport(const glm::vec4& rect) {
    const auto x = static_cast<GLint>(std::lround(rect.x));
    const auto y = static_cast<GLint>(std::lround(rect.y));
    glViewport(x, y, static_cast<GLsizei>(std::lround(rect.x + rect.z)) - x,
               static_cast<GLsizei>(std::lround(rect.y + rect.w)) - y);
}

// A negative size counts as zero, since glScissor refuses negative ones; the box is then empty and
// nothing is drawn through it. Edges are rounded as in SetViewport.
void SetScissor(const Rect& clip) {
    const auto x = static_cast<GLint>(std::lround(clip.x));
    const auto y = static_cast<GLint>(std::lround(clip.y));
    const auto right = static_cast<GLint>(std::lround(clip.x + std::max(0.0f, clip.width)));
    const auto top = static_cast<GLint>(std::lround(clip.y + std::max(0.0f, clip.height)));
    glScissor(x, y, right - x, top - y);
}

// Pixels from the bottom left; z dropped, so screen lists never clip against depth.
glm::mat4 ScreenMatrix(glm::ivec2 size) {
    glm::mat4 m = glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y));
    m[2][2] = 0.0f;
    return m;
}

}  // namespace

// The list program is built only once the world program exists, so a failure leaves at most the
// world program to delete. Null means failure.
std::unique_ptr<GlBackend> GlBackend::Create(Window& window, std::string* error) {
    auto world = BuildWorldProgram(window.isGles(), error);
    auto list = world ? BuildListProgram(window.isGles(), error) : std::nullopt;
    if (!world || !list) {
        if (world) {
            glDeleteProgram(world->id);
        }
        return nullptr;
    }
    return std::unique_ptr<GlBackend>(new GlBackend(window, *world, *list));
}

GlBackend::GlBackend(Window& window, WorldProgram world, ListProgram list)
    : window(window), world(world), list(list) {
    glGenVertexArrays(1, &listVertexArray);
    glBindVertexArray(listVertexArray);
    glGenBuffers(1, &listVertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, listVertexBuffer);
    glGenBuffers(1, &listIndexBuffer);
    // The vertex array records this binding along with the attribute set-up, so binding the array
    // later brings all of it back.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, listIndexBuffer);
    constexpr auto stride = static_cast<GLsizei>(sizeof(DrawVertex));
    glEnableVertexAttribArray(positionSlot);
    glVertexAttribPointer(positionSlot, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, position)));
    glEnableVertexAttribArray(uvSlot);
    glVertexAttribPointer(uvSlot, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, uv)));
    glEnableVertexAttribArray(colourSlot);
    // Normalised: a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(colourSlot, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, colour)));
    glGenBuffers(1, &listSlotBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, listSlotBuffer);
    glEnableVertexAttribArray(partSlot);
    // Not normalised: slot 5 arrives as 5.0, as a palette index needs. The attribute reads the
    // buffer bound at this call, so listSlotBuffer has to be bound first.
    glVertexAttribPointer(partSlot, 1, GL_UNSIGNED_BYTE, GL_FALSE, 1, nullptr);
    glBindVertexArray(0);
    glGenBuffers(1, &listPlacementBuffer);
    // Set once for the backend's life: drawing only switches blending on and off, and binds its
    // textures to the unit chosen here.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
}

GlBackend::~GlBackend() {
    glDeleteVertexArrays(1, &listVertexArray);
    glDeleteBuffers(1, &listVertexBuffer);
    glDeleteBuffers(1, &listIndexBuffer);
    glDeleteBuffers(1, &listSlotBuffer);
    glDeleteBuffers(1, &listPlacementBuffer);
    glDeleteProgram(world.id);
    glDeleteProgram(list.id);
}

DrawCounts GlBackend::Draw(const FramePlan& plan) {
    // What this frame draws is held by the plan, so only pictures and meshes dropped since the
    // last frame go.
    resources.ReleaseUnused();
    DrawCounts counts;
    // glClear obeys the scissor and the write masks, and the last frame left alpha writes off and,
    // if it drew lists, depth writes too; without these resets parts of the clear would be lost.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, plan.screenSize.x, plan.screenSize.y);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(plan.clearColour.r, plan.clearColour.g, plan.clearColour.b, plan.clearColour.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The frame stays as opaque as it was cleared, whatever is blended over it.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);

    if (plan.hasCamera) {
        SetViewport(plan.viewport);
        glEnable(GL_DEPTH_TEST);
        // Set every frame because DrawLists leaves the test at GL_LEQUAL.
        glDepthFunc(GL_LESS);
        glUseProgram(world.id);
        glUniform3fv(world.lightDirection, 1, glm::value_ptr(plan.lightDirection));
        glUniform3fv(world.lightColour, 1, glm::value_ptr(plan.lightColour));
        glUniform3fv(world.ambient, 1, glm::value_ptr(plan.ambientColour));

        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glUniform1f(world.alphaCutoff, -1.0f);
        DrawWorld(plan, plan.opaque, counts);

        // Flips can mirror a sprite, so both sides are drawn. Depth writes stay on, which lets
        // sprites hide the world lists behind them.
        glEnable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUniform1f(world.alphaCutoff, spriteAlphaCutoff);
        DrawWorld(plan, plan.sprites, counts);
    }
    DrawLists(plan, counts);
    glBindVertexArray(0);

    if (const GLenum status = glGetError(); status != GL_NO_ERROR) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", status);
        problems.Error(std::string("Renderer: OpenGL reported error ") + code +
                       " while drawing a frame");
    }
    counts.textures = static_cast<int>(resources.textureCount());
    return counts;
}

void GlBackend::DrawWorld(const FramePlan& plan, const std::vector<WorldDraw>& draws,
                          DrawCounts& counts) {
    const glm::mat4 viewProjection = plan.projection * plan.view;
    std::array<glm::mat4, FigureBatch::maxParts> mvps;
    std::array<glm::mat3, FigureBatch::maxParts> normalMatrices;
    for (const WorldDraw& draw : draws) {
        const GlResources::MeshBuffers buffers = resources.Buffers(draw.mesh);
        const bool palette = draw.partCount > 0;
        const auto partCount = static_cast<GLsizei>(
            palette ? std::min<std::size_t>(draw.partCount, FigureBatch::maxParts) : 1);
        // Determinants 1, 1 and -1 give mirrored 1 and upright 2, so the draw is mixed; hidden
        // parts have determinant 0 and count for neither.
        int mirrored = 0;
        int upright = 0;
        for (GLsizei i = 0; i < partCount; ++i) {
            const glm::mat4& model = palette ? plan.parts[draw.firstPart + i] : draw.model;
            const glm::mat3 linear(model);
            const float determinant = glm::determinant(linear);
            // A hidden part's zero matrix has no inverse; its triangles collapse anyway.
            normalMatrices[i] =
                determinant != 0.0f ? glm::transpose(glm::inverse(linear)) : glm::mat3(0.0f);
            mvps[i] = viewProjection * model;
            mirrored += determinant < 0.0f ? 1 : 0;
            upright += determinant > 0.0f ? 1 : 0;
        }
        // A mirroring transform turns the triangles' order around; parts mirrored and not in one
        // draw are drawn from both sides.
        const bool mixed = mirrored > 0 && upright > 0;
        glFrontFace(mirrored > 0 ? GL_CW : GL_CCW);
        if (mixed) {
            glDisable(GL_CULL_FACE);
        }
        glBindVertexArray(buffers.vertexArray);
        glBindTexture(GL_TEXTURE_2D, resources.Texture(draw.texture));
        glUniformMatrix4fv(world.mvp, partCount, GL_FALSE, glm::value_ptr(mvps[0]));
        glUniformMatrix3fv(world.normalMatrix, partCount, GL_FALSE,
                           glm::value_ptr(normalMatrices[0]));
        glUniform1i(world.partCount, partCount);
        glUniform4f(world.uvTransform, draw.uvOffset.x, draw.uvOffset.y, draw.uvScale.x,
                    draw.uvScale.y);
        glUniform4fv(world.colour, 1, glm::value_ptr(draw.colour));
        glUniform1f(world.lit, draw.lit ? 1.0f : 0.0f);
        glDrawElements(GL_TRIANGLES, buffers.indexCount, GL_UNSIGNED_INT, nullptr);
        // A draw placed by `model` alone cannot be mixed, so this does not turn culling on during
        // the sprite pass, which needs it off.
        if (mixed) {
            glEnable(GL_CULL_FACE);
        }
        ++counts.drawCalls;
        counts.triangles += buffers.indexCount / 3;
    }
}

void GlBackend::DrawLists(const FramePlan& plan, DrawCounts& counts) {
    if (plan.batches.empty()) {
        return;
    }
    glBindVertexArray(listVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, listVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(plan.listVertices.size() * sizeof(DrawVertex)),
                 plan.listVertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, listSlotBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.listSlots.size()),
                 plan.listSlots.data(), GL_STREAM_DRAW);
    // No buffer is bound for this upload: it goes to the index buffer recorded in listVertexArray,
    // so that array has to be bound first.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(plan.listIndices.size() * sizeof(std::uint32_t)),
                 plan.listIndices.data(), GL_STREAM_DRAW);
    glUseProgram(list.id);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // World lists are tested against the depth already drawn but write none, so overlapping labels
    // blend in the order of their batches instead of cutting one another off.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    // World lists first, screen lists after them: a screen list is drawn over the world, even
    // one submitted before a world list of the same frame.
    for (const bool worldPass : {true, false}) {
        DrawListPass(plan, worldPass, counts);
    }
    glDisable(GL_SCISSOR_TEST);
}

// Builds and uploads the palette for one pass, then draws that pass's batches in plan order. It
// relies on DrawLists having bound the vertex array and program and filled the buffers; the
// viewport, depth test, scissor and texture are set here.
void GlBackend::DrawListPass(const FramePlan& plan, bool worldPass, DrawCounts& counts) {
    std::array<glm::mat4, listPaletteSize> palette;
    GLsizei slots = 1;
    if (worldPass) {
        SetViewport(plan.viewport);
        glEnable(GL_DEPTH_TEST);
        palette[0] = plan.projection * plan.view;
        // As a list of its own would be placed: its model, then the camera.
        for (; static_cast<std::size_t>(slots) < listPaletteSize &&
               static_cast<std::size_t>(slots) <= plan.listModels.size();
             ++slots) {
            palette[slots] = palette[0] * plan.listModels[slots - 1];
        }
    } else {
        // The whole target, not the camera's viewport; with no depth test, later batches simply
        // cover earlier ones.
        glViewport(0, 0, plan.screenSize.x, plan.screenSize.y);
        glDisable(GL_DEPTH_TEST);
        palette[0] = ScreenMatrix(plan.screenSize);
    }
    // The whole block is sent: a block must be backed by a buffer of its full size.
    std::fill(palette.begin() + slots, palette.end(), glm::mat4(0.0f));
    glBindBuffer(GL_UNIFORM_BUFFER, listPlacementBuffer);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(sizeof(palette)), palette.data(),
                 GL_STREAM_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, listPlacementsBinding, listPlacementBuffer);
    for (const ListBatch& batch : plan.batches) {
        if (batch.world != worldPass) {
            continue;
        }
        // The scissor outlasts a draw, so an unclipped batch has to turn off what the one before
        // it may have left on.
        if (batch.clipped) {
            glEnable(GL_SCISSOR_TEST);
            SetScissor(batch.clip);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, resources.Texture(batch.texture));
        // The last argument is a byte offset into the index buffer: firstIndex 300 is byte 1200.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(batch.firstIndex * sizeof(std::uint32_t)));
        ++counts.drawCalls;
        counts.triangles += static_cast<int>(batch.indexCount / 3);
    }
}

void GlBackend::Present() {
    if (!window.offscreen()) {
        window.SwapBuffers();
    }
}

// Returns the rows GL reads from the bottom up as a top-down picture; a target without area gives
// an empty one.
Picture GlBackend::ReadPixels() {
    const glm::ivec2 size = window.drawableSize();
    if (size.x <= 0 || size.y <= 0) {
        return {};
    }
    const auto rowBytes = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(size.y));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    for (int row = 0; row < size.y; ++row) {
        // With 3 rows, row 0 goes to 2, row 1 stays and row 2 goes to 0.
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(rowBytes * row), rowBytes,
                    topDown.begin() + static_cast<std::ptrdiff_t>(rowBytes * (size.y - 1 - row)));
    }
    return Picture(size.x, size.y, std::move(topDown));
}

}  // namespace engine::detail
