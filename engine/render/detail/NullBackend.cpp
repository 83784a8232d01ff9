/*
 * Tallies a plan by adding one call per world draw or list batch, keeping no state between frames.
 */
#include "engine/render/detail/NullBackend.h"

namespace engine::detail {

DrawCounts NullBackend::Draw(const FramePlan& plan) {
    DrawCounts counts;
    for (const auto* draws : {&plan.opaque, &plan.sprites}) {
        for (const WorldDraw& draw : *draws) {
            ++counts.drawCalls;
            // The mesh must not be null; the division drops leftover indices, so 8 count as 2
            // triangles.
            counts.triangles += static_cast<int>(draw.mesh->indices.size() / 3);
        }
    }
    for (const ListBatch& batch : plan.batches) {
        ++counts.drawCalls;
        counts.triangles += static_cast<int>(batch.indexCount / 3);
    }
    return counts;
}

}  // namespace engine::detail
