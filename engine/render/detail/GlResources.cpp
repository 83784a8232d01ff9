#include "engine/render/detail/GlResources.h"

#include <cstddef>

#include "engine/render/detail/GlShaders.h"

namespace engine::detail {
namespace {

GLuint Upload(int width, int height, const std::uint8_t* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up as they are, top row first; the shaders turn v around to match.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

}  // namespace

GlResources::GlResources() {
    constexpr std::uint8_t opaqueWhite[4] = {255, 255, 255, 255};
    white = Upload(1, 1, opaqueWhite);
}

GlResources::~GlResources() {
    for (auto& [key, entry] : textures) {
        glDeleteTextures(1, &entry.id);
    }
    for (auto& [key, entry] : meshes) {
        Delete(entry);
    }
    glDeleteTextures(1, &white);
}

GLuint GlResources::Texture(const std::shared_ptr<const Picture>& picture) {
    if (picture == nullptr) {
        return white;
    }
    auto it = textures.find(picture.get());
    if (it == textures.end()) {
        const GLuint id = Upload(picture->width, picture->height, picture->pixels.data());
        it = textures.emplace(picture.get(), TextureEntry{picture, id}).first;
    }
    return it->second.id;
}

GlResources::MeshBuffers GlResources::Buffers(const std::shared_ptr<const Mesh>& mesh) {
    auto it = meshes.find(mesh.get());
    if (it == meshes.end()) {
        MeshEntry entry{mesh};
        glGenVertexArrays(1, &entry.vertexArray);
        glBindVertexArray(entry.vertexArray);
        glGenBuffers(1, &entry.vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, entry.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                     mesh->vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &entry.indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                     mesh->indices.data(), GL_STATIC_DRAW);
        constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(positionSlot);
        glVertexAttribPointer(positionSlot, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(normalSlot);
        glVertexAttribPointer(normalSlot, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(uvSlot);
        glVertexAttribPointer(uvSlot, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
        glEnableVertexAttribArray(colourSlot);
        glVertexAttribPointer(colourSlot, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, colour)));
        glBindVertexArray(0);
        it = meshes.emplace(mesh.get(), std::move(entry)).first;
    }
    return {it->second.vertexArray, static_cast<GLsizei>(mesh->indices.size())};
}

void GlResources::ReleaseUnused() {
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.picture.use_count() > 1) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
    }
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.mesh.use_count() > 1) {
            ++it;
            continue;
        }
        Delete(it->second);
        it = meshes.erase(it);
    }
}

void GlResources::Delete(MeshEntry& entry) {
    glDeleteVertexArrays(1, &entry.vertexArray);
    glDeleteBuffers(1, &entry.vertexBuffer);
    glDeleteBuffers(1, &entry.indexBuffer);
}

}  // namespace engine::detail
