#pragma once

#include <cstddef>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class ComponentType;

// Merges the meshes below its object (its own included) into one mesh per look when it starts,
// so a room of many still parts costs a few draw calls: each part's colour goes into its
// vertices, and parts differ in look only by picture or by being lit. The merged meshes are
// drawn by new children named "StaticBatch", in this object's space; the parts' renderers are
// disabled and their objects left in place for colliders and lookups.
//
// Only enabled renderers on active objects are taken, as they are at the start; parts made,
// moved or recoloured later are not followed, so keep what moves out from under it. A child
// with a StaticBatch of its own is left to it, with everything below: the limbs of a figure
// each batch their parts and move as wholes.
class StaticBatch : public Component {
public:
    static void Describe(ComponentType<StaticBatch>& type);

    // Parts merged at the start, and the meshes they became.
    std::size_t mergedParts() const { return partCount; }
    std::size_t batches() const { return batchCount; }

protected:
    void Start() override;

private:
    std::size_t partCount = 0;
    std::size_t batchCount = 0;
};

}  // namespace engine
