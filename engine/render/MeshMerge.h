#pragma once

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace engine {

// Adds `part` to `into` as if drawn with `toInto` (part space to `into`'s space) in `colour`:
// positions and normals are carried over, the colour multiplies each vertex's own, and a
// mirroring matrix has its triangles turned round so their front faces still face out.
// False, leaving `into` as it was, when the part has no whole triangles or the matrix
// flattens it (no inverse for its normals).
bool AppendMesh(Mesh& into, const Mesh& part, const glm::mat4& toInto, glm::vec4 colour);

}  // namespace engine
