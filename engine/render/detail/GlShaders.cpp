#include "engine/render/detail/GlShaders.h"

#include <algorithm>
#include <vector>

#include "engine/render/FigureBatch.h"
#include "engine/render/detail/FramePlan.h"

namespace engine::detail {
namespace {

static_assert(FigureBatch::maxParts == 16, "the world shader's palette holds 16 parts");

// Pictures are uploaded top row first, so a texture coordinate's v runs the other way. A vertex
// takes its placement from the palette slot it is tagged with; untagged meshes leave aPart at
// its default 0.
constexpr const char* worldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
layout(location = 4) in float aPart;
uniform mat4 uMvp[16];
uniform mat3 uNormalMatrix[16];
uniform int uPartCount;
uniform vec4 uUvTransform;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
void main() {
    int part = clamp(int(aPart + 0.5), 0, uPartCount - 1);
    gl_Position = uMvp[part] * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix[part] * aNormal;
    vUv = aUv * uUvTransform.zw + uUvTransform.xy;
    vColour = aColour;
}
)";

constexpr const char* worldFragment = R"(
in vec3 vNormal;
in highp vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
uniform vec4 uColour;
uniform float uLit;
uniform float uAlphaCutoff;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
out vec4 fragColour;
void main() {
    vec4 colour = uColour * vColour * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
    if (colour.a < uAlphaCutoff) {
        discard;
    }
    if (uLit > 0.5) {
        float diffuse = max(dot(normalize(vNormal), -uLightDirection), 0.0);
        colour.rgb *= uAmbient + uLightColour * diffuse;
    }
    fragColour = colour;
}
)";

static_assert(listPaletteSize == 128, "the list shader's palette holds 128 placements");

// Each vertex is placed by its list's slot of the palette, a uniform block: more matrices than
// the plain uniforms an ES 3.0 vertex shader is sure to have.
constexpr const char* listVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
layout(location = 4) in float aSlot;
layout(std140) uniform ListPlacements {
    mat4 uPlacements[128];
};
out vec2 vUv;
out vec4 vColour;
void main() {
    gl_Position = uPlacements[clamp(int(aSlot + 0.5), 0, 127)] * vec4(aPosition, 1.0);
    vUv = aUv;
    vColour = aColour;
}
)";

constexpr const char* listFragment = R"(
in highp vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    fragColour = vColour * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
}
)";

// On OpenGL ES, fragments work at mediump, which phones run as half floats: ample for colours
// and light, and what every ES 3.0 device does fast. Texture coordinates are highp (declared in
// the sources; desktop GLSL ignores the word), since a half float cannot tell apart the texels
// near the far edge of a 2048-pixel glyph atlas.
std::string Header(bool gles, GLenum stage) {
    if (!gles) {
        return "#version 330 core\n";
    }
    return stage == GL_VERTEX_SHADER ? "#version 300 es\nprecision highp float;\n"
                                     : "#version 300 es\nprecision mediump float;\n";
}

GLuint Compile(GLenum stage, const std::string& source, std::string& log) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return shader;
    }
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> logText(static_cast<std::size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, logText.data());
    log = logText.data();
    glDeleteShader(shader);
    return 0;
}

GLuint Link(bool gles, const char* vertex, const char* fragment, std::string* error) {
    std::string log;
    const GLuint vs = Compile(GL_VERTEX_SHADER, Header(gles, GL_VERTEX_SHADER) + vertex, log);
    const GLuint fs =
        vs == 0 ? 0 : Compile(GL_FRAGMENT_SHADER, Header(gles, GL_FRAGMENT_SHADER) + fragment, log);
    GLuint program = 0;
    if (fs != 0) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            std::vector<char> logText(1024);
            glGetProgramInfoLog(program, static_cast<GLsizei>(logText.size()), nullptr,
                                logText.data());
            log = logText.data();
            glDeleteProgram(program);
            program = 0;
        }
    }
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (program == 0 && error != nullptr) {
        *error = "a shader did not build: " + log;
    }
    if (program != 0) {
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
    }
    return program;
}

}  // namespace

std::optional<WorldProgram> BuildWorldProgram(bool gles, std::string* error) {
    WorldProgram p;
    p.id = Link(gles, worldVertex, worldFragment, error);
    if (p.id == 0) {
        return std::nullopt;
    }
    p.mvp = glGetUniformLocation(p.id, "uMvp");
    p.normalMatrix = glGetUniformLocation(p.id, "uNormalMatrix");
    p.partCount = glGetUniformLocation(p.id, "uPartCount");
    p.uvTransform = glGetUniformLocation(p.id, "uUvTransform");
    p.colour = glGetUniformLocation(p.id, "uColour");
    p.lit = glGetUniformLocation(p.id, "uLit");
    p.alphaCutoff = glGetUniformLocation(p.id, "uAlphaCutoff");
    p.lightDirection = glGetUniformLocation(p.id, "uLightDirection");
    p.lightColour = glGetUniformLocation(p.id, "uLightColour");
    p.ambient = glGetUniformLocation(p.id, "uAmbient");
    return p;
}

std::optional<ListProgram> BuildListProgram(bool gles, std::string* error) {
    ListProgram p;
    p.id = Link(gles, listVertex, listFragment, error);
    if (p.id == 0) {
        return std::nullopt;
    }
    const GLuint block = glGetUniformBlockIndex(p.id, "ListPlacements");
    if (block == GL_INVALID_INDEX) {
        if (error != nullptr) {
            *error = "the list shader has no ListPlacements block";
        }
        glDeleteProgram(p.id);
        return std::nullopt;
    }
    glUniformBlockBinding(p.id, block, listPlacementsBinding);
    return p;
}

}  // namespace engine::detail
