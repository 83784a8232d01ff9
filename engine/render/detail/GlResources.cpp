/*
 * Uploads pictures and meshes to OpenGL the first time they are asked for, then answers from two
 * maps for as long as the entries live. A picture goes up whole through Upload, and later calls to
 * Texture send only the bounding box of the areas changed since; a mesh goes up once and is not
 * sent again while its entry lives. For streamed pictures the upload also drops the decoded
 * pixels, and the shared onGpu flag records which side holds them. Everything here, construction
 * and destruction included, needs the GL context current.
 */
#include "engine/render/detail/GlResources.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "engine/render/detail/GlShaders.h"

namespace engine::detail {
namespace {

// Acts on the texture bound at the time. GL's default minifying filter reads mipmap levels, so a
// texture without them must be set to GL_LINEAR or it is incomplete and cannot be sampled
// properly.
void SetFilters(bool mipmaps) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLuint Upload(int width, int height, const std::uint8_t* rgba, bool mipmaps) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up as they are, top row first; the shaders turn v around to match.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    SetFilters(mipmaps);
    return id;
}

// The smallest area holding every one of `areas`, clipped to the picture.
PixelArea Bounds(std::span<const PixelArea> areas, int width, int height) {
    // Starts inside out, so no areas, or only areas off the picture, leave right <= left or bottom
    // <= top and give an empty result. In a 64x64 picture, {-4, 10, 10, 5} and {60, 12, 10, 10}
    // give {0, 10, 64, 12}.
    int left = width;
    int top = height;
    int right = 0;
    int bottom = 0;
    for (const PixelArea& area : areas) {
        left = std::min(left, std::max(area.x, 0));
        top = std::min(top, std::max(area.y, 0));
        right = std::max(right, std::min(area.x + area.width, width));
        bottom = std::max(bottom, std::min(area.y + area.height, height));
    }
    return right > left && bottom > top ? PixelArea{left, top, right - left, bottom - top}
                                        : PixelArea{};
}

// Sends the part of `picture` that changed since `areasSent` of its areas were sent.
void UploadChanges(GLuint id, const Picture& picture, std::size_t areasSent) {
    const PixelArea area =
        Bounds(std::span(picture.changedAreas).subspan(areasSent), picture.width, picture.height);
    if (area.width == 0) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The area's rows lie a whole picture width apart in memory. With width 64, an area at x 3, y
    // 2 starts at byte (2 * 64 + 3) * 4 = 524, and each next row 256 bytes on.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, picture.width);
    glTexSubImage2D(
        GL_TEXTURE_2D, 0, area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE,
        picture.pixels.data() + (static_cast<std::size_t>(area.y) * picture.width + area.x) * 4);
    // This is context state: left set, it would make the next Upload read its rows at this
    // picture's width.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The partial upload changed level 0 only, so the smaller levels are rebuilt from it.
    if (picture.mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
}

}  // namespace

GlResources::GlResources() {
    constexpr std::uint8_t opaqueWhite[4] = {255, 255, 255, 255};
    white = Upload(1, 1, opaqueWhite, false);
    constexpr std::uint8_t transparent[4] = {0, 0, 0, 0};
    clear = Upload(1, 1, transparent, false);
}

GlResources::~GlResources() {
    for (auto& [key, entry] : textures) {
        glDeleteTextures(1, &entry.id);
        if (entry.picture->stream != nullptr) {
            entry.picture->stream->onGpu = false;  // decoded again for another renderer
        }
    }
    for (auto& [key, entry] : meshes) {
        Delete(entry);
    }
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &clear);
}

GLuint GlResources::Texture(const std::shared_ptr<const Picture>& picture) {
    if (picture == nullptr) {
        return white;
    }
    auto it = textures.find(picture.get());
    if (it == textures.end()) {
        const std::uint8_t* pixels = picture->PixelData();
        if (pixels == nullptr) {
            // Nothing is stored, so the next call asks for the pixels again.
            return clear;  // a streamed picture whose pixels are still being decoded
        }
        const GLuint id = Upload(picture->width, picture->height, pixels, picture->mipmaps);
        if (picture->stream != nullptr) {
            // Swapping with an empty vector gives the memory back, which clear() would not; it has
            // to wait until Upload has read the pixels.
            std::vector<std::uint8_t>().swap(picture->stream->pixels);
            picture->stream->onGpu = true;
        }
        // The full upload already holds every change listed so far, so they all count as sent.
        it =
            textures.emplace(picture.get(), TextureEntry{picture, id, picture->changedAreas.size()})
                .first;
    } else if (it->second.areasSent < picture->changedAreas.size()) {
        // The count works as a position in changedAreas: with 3 sent and 5 listed, the last 2 go
        // up. This relies on the list only growing while the entry lives.
        UploadChanges(it->second.id, *picture, it->second.areasSent);
        it->second.areasSent = picture->changedAreas.size();
    }
    return it->second.id;
}

// The mesh must not be null. The vertex array records the layout and the index buffer, so a caller
// need only bind it to draw.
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
        // Normalised, so bytes 0 to 255 reach the shader as 0.0 to 1.0.
        glVertexAttribPointer(colourSlot, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, colour)));
        // Parts are used only with one byte per vertex; a shorter buffer would be read past its
        // end.
        if (!mesh->parts.empty() && mesh->parts.size() == mesh->vertices.size()) {
            glGenBuffers(1, &entry.partBuffer);
            glBindBuffer(GL_ARRAY_BUFFER, entry.partBuffer);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->parts.size()),
                         mesh->parts.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(partSlot);
            // Not normalised: part 3 arrives as 3.0, ready to pick a palette slot.
            glVertexAttribPointer(partSlot, 1, GL_UNSIGNED_BYTE, GL_FALSE, 1, nullptr);
        }
        // Unbound so that a later index buffer binding does not replace the one recorded here.
        glBindVertexArray(0);
        it = meshes.emplace(mesh.get(), std::move(entry)).first;
    }
    return {it->second.vertexArray, static_cast<GLsizei>(mesh->indices.size())};
}

void GlResources::ReleaseUnused() {
    for (auto it = textures.begin(); it != textures.end();) {
        // A streamed picture that went back to its encoded bytes is off screen.
        const bool evicted =
            it->second.picture->stream != nullptr && !it->second.picture->stream->onGpu;
        // A count of 1 is the entry's own reference. An evicted picture loses its texture even
        // while others hold it, and Texture uploads it afresh once it has pixels.
        if (it->second.picture.use_count() > 1 && !evicted) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.id);
        if (it->second.picture->stream != nullptr) {
            it->second.picture->stream->onGpu = false;
        }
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

// Frees the GL objects only; the caller drops the map entry.
void GlResources::Delete(MeshEntry& entry) {
    glDeleteVertexArrays(1, &entry.vertexArray);
    glDeleteBuffers(1, &entry.vertexBuffer);
    glDeleteBuffers(1, &entry.indexBuffer);
    if (entry.partBuffer != 0) {
        glDeleteBuffers(1, &entry.partBuffer);
    }
}

}  // namespace engine::detail
