#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"
#include "engine/render/detail/FramePlan.h"

namespace engine {
class Camera;
struct RenderSettings;
}  // namespace engine

namespace engine::detail {

struct RenderRegistry;

// Logs each distinct complaint once, so a bad object does not flood the log every frame.
class OnceLog {
public:
    void Error(const std::string& message);

private:
    std::set<std::string> seen;
};

// Fills the world part of `plan` from the enabled mesh and sprite renderers as `camera` sees
// them: the view, the light, the opaque meshes and the sprites sorted back to front.
// Remembers the meshes whose indices were checked, so each mesh object is read through once.
// An entry is trusted only while its mesh lives: a new mesh at a dead one's address is checked
// again.
class MeshCheck {
public:
    // Whole triangles over existing vertices.
    bool Drawable(const std::shared_ptr<const Mesh>& mesh);

private:
    std::unordered_map<const Mesh*, std::weak_ptr<const Mesh>> checked;
    std::size_t pruneAt = 64;
};

// Meshes and pictures that cannot be drawn are reported to `problems` and left out (or drawn
// white).
void PlanWorld(FramePlan& plan, const RenderRegistry& registry, const Camera& camera,
               const RenderSettings& settings, MeshCheck& meshes, OnceLog& problems);

// Appends the items of `list` to the plan's list buffers, as they are; BatchLists
// (ListBatcher.h) makes the frame's draw calls of them. Items whose indices run past the list,
// or whose texture has no pixels, are reported and skipped.
void PlanList(FramePlan& plan, const DrawList& list, bool world, const glm::mat4& model,
              OnceLog& problems);

}  // namespace engine::detail
