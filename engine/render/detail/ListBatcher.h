#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/render/detail/FramePlan.h"

namespace engine::detail {

// Turns the frame's submitted list items into draw calls (FramePlan::batches): world items
// first, then screen items, each pass keeping the order in which items cover one another.
//
// Each world list is placed by its palette slot (FramePlan.h), so items of several
// world-space canvases can share a call. With `reorder`, an item joins the latest earlier batch of
// its texture and clip when no batch drawn between them overlaps it on the target (an item only
// moves before what it does not touch, so every pixel is blended in the same order), and items
// wholly outside their target or clip are left out. Without it, an item joins only the batch just
// before it, world items only from the same placement, and nothing is left out: the frame as
// drawn item by item, to compare with. Without a camera the world items are dropped.
class ListBatcher {
public:
    void Batch(FramePlan& plan, bool reorder);

private:
    void ReserveAlongsidePlan(FramePlan& plan);
    void PlaceInWorld(FramePlan& plan);
    void MeasureItems(const FramePlan& plan, bool reorder);
    void Group(FramePlan& plan, bool worldPass, bool reorder);
    // Whether something at `rect` overlaps one of the batch's items.
    bool Touches(std::size_t batch, const Rect& rect) const;
    void WriteIndices(FramePlan& plan);

    // Per item: the target pixels it may touch, its clip there, its batch (or `none`) and the
    // item before it in that batch (or `none`).
    std::vector<Rect> bounds;
    std::vector<Rect> clips;
    std::vector<std::uint32_t> itemBatch;
    std::vector<std::uint32_t> previousInBatch;
    // Per batch: the target pixels its items may touch, its last item and the next free index
    // of its run.
    std::vector<Rect> batchBounds;
    std::vector<std::uint32_t> batchLastItem;
    std::vector<std::uint32_t> cursor;
};

}  // namespace engine::detail
