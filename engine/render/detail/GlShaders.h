#pragma once

#include <optional>
#include <string>

#include <epoxy/gl.h>

namespace engine::detail {

// Meshes and sprites: lit or unlit colour times texture.
struct WorldProgram {
    GLuint id = 0;
    GLint mvp = -1;
    GLint normalMatrix = -1;  // arrays of FigureBatch::maxParts, as uMvp
    GLint partCount = -1;
    GLint uvTransform = -1;
    GLint colour = -1;
    GLint lit = -1;
    GLint alphaCutoff = -1;
    GLint lightDirection = -1;
    GLint lightColour = -1;
    GLint ambient = -1;
};

// Draw-list geometry: vertex colour times texture, placed by the ListPlacements block
// (listPaletteSize matrices) bound at listPlacementsBinding.
struct ListProgram {
    GLuint id = 0;
};
inline constexpr GLuint listPlacementsBinding = 0;

// Vertex attribute slots shared by the shaders and the vertex layouts.
inline constexpr GLuint positionSlot = 0;
inline constexpr GLuint normalSlot = 1;
inline constexpr GLuint uvSlot = 2;
inline constexpr GLuint colourSlot = 3;
inline constexpr GLuint partSlot = 4;  // Mesh::parts, or a list vertex's palette slot, as floats

// Both programs from one source text each, with the #version line of the context (GLSL 330
// core, or 300 es on OpenGL ES with the precision each stage works at). Empty, with the compiler's
// words in `*error`, on failure.
std::optional<WorldProgram> BuildWorldProgram(bool gles, std::string* error);
std::optional<ListProgram> BuildListProgram(bool gles, std::string* error);

}  // namespace engine::detail
