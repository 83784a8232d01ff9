/*
 * Checks index data before other code walks it in threes, so that no lookup leaves the vertex
 * array.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

bool HasWholeTriangles(const Mesh& mesh) {
    return !mesh.indices.empty() && mesh.indices.size() % 3 == 0 &&
           std::all_of(mesh.indices.begin(), mesh.indices.end(),
                       [&](std::uint32_t i) { return i < mesh.vertices.size(); });
}

}  // namespace engine
