#pragma once

#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>

#include "engine/pictures/Picture.h"
#include "engine/render/Mesh.h"

namespace engine::detail {

// GPU copies of pictures and meshes, one per object, keyed by its address; a picture's areas
// changed in place are sent again alone. Each entry holds a
// reference, so the address cannot be reused by another object while the entry lives; entries
// whose reference is the last one left are released by ReleaseUnused.
class GlResources {
public:
    GlResources();
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    // A null picture gives plain white, a streamed one without pixels yet transparent.
    GLuint Texture(const std::shared_ptr<const Picture>& picture);
    struct MeshBuffers {
        GLuint vertexArray = 0;
        GLsizei indexCount = 0;
    };
    MeshBuffers Buffers(const std::shared_ptr<const Mesh>& mesh);

    void ReleaseUnused();
    std::size_t textureCount() const { return textures.size(); }

private:
    struct TextureEntry {
        std::shared_ptr<const Picture> picture;
        GLuint id = 0;
        std::size_t areasSent = 0;  // of the picture's changedAreas
    };
    struct MeshEntry {
        std::shared_ptr<const Mesh> mesh;
        GLuint vertexArray = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLuint partBuffer = 0;  // Mesh::parts, when the mesh has them
    };
    static void Delete(MeshEntry& entry);

    GLuint white = 0;
    GLuint clear = 0;
    std::unordered_map<const Picture*, TextureEntry> textures;
    std::unordered_map<const Mesh*, MeshEntry> meshes;
};

}  // namespace engine::detail
