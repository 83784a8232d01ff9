#include "engine/render/detail/ListBatcher.h"

#include <algorithm>
#include <limits>

#include "engine/render/detail/WorldClip.h"

namespace engine::detail {
namespace {

// An item's batch before it has one, and that of an item left out.
constexpr std::uint32_t unplaced = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t none = unplaced - 1;
// How far back an item looks for a batch to join: enough for a screenful of canvases, and a
// bound on the work per item.
constexpr std::size_t lookBack = 64;
// Rasterising may touch the pixel next to a bound, so rectangles this close count as touching.
constexpr float touchMargin = 1.0f;

bool Touch(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width + touchMargin && b.x < a.x + a.width + touchMargin &&
           a.y < b.y + b.height + touchMargin && b.y < a.y + a.height + touchMargin;
}

Rect Union(const Rect& a, const Rect& b) {
    return Rect::FromMinMax(glm::min(a.min(), b.min()), glm::max(a.max(), b.max()));
}

Rect Intersection(const Rect& a, const Rect& b) {
    const glm::vec2 lo = glm::max(a.min(), b.min());
    return Rect::FromMinMax(lo, glm::max(lo, glm::min(a.max(), b.max())));
}

}  // namespace

void ListBatcher::Batch(FramePlan& plan, bool reorder) {
    if (plan.hasCamera) {
        PlaceInWorld(plan);
    }
    ReserveAlongsidePlan(plan);
    MeasureItems(plan, reorder);
    batchBounds.clear();
    batchLastItem.clear();
    previousInBatch.assign(plan.listItems.size(), none);
    if (plan.hasCamera) {
        Group(plan, true, reorder);
    }
    Group(plan, false, reorder);
    WriteIndices(plan);
}

// Every buffer here is at most as long as the items or the indices the plan keeps, so sized
// to the plan's capacity they grow only in the frames the plan grows in.
void ListBatcher::ReserveAlongsidePlan(FramePlan& plan) {
    const std::size_t items = plan.listItems.capacity();
    for (auto* perItem : {&itemBatch, &previousInBatch, &batchLastItem, &cursor}) {
        perItem->reserve(items);
    }
    for (auto* perItem : {&bounds, &clips, &batchBounds}) {
        perItem->reserve(items);
    }
    plan.batches.reserve(items);
    plan.listIndices.reserve(plan.itemIndices.capacity());
}

void ListBatcher::PlaceInWorld(FramePlan& plan) {
    for (const WorldSpan& span : plan.worldSpans) {
        const glm::mat4& model = plan.listModels[span.model];
        const auto first = plan.listVertices.begin() + span.firstVertex;
        for (auto it = first; it != first + span.vertexCount; ++it) {
            it->position = glm::vec3(model * glm::vec4(it->position, 1.0f));
        }
    }
}

void ListBatcher::MeasureItems(const FramePlan& plan, bool reorder) {
    const glm::mat4 viewProjection = plan.projection * plan.view;
    const glm::vec4& viewport = plan.viewport;
    const Rect wholeViewport{viewport.x, viewport.y, viewport.z, viewport.w};
    const Rect wholeScreen{0.0f, 0.0f, static_cast<float>(plan.screenSize.x),
                           static_cast<float>(plan.screenSize.y)};
    bounds.clear();
    clips.clear();
    itemBatch.clear();
    std::uint32_t cachedModel = none;  // a list's items come one after another
    glm::mat4 clipFromModel(1.0f);
    for (const ListItem& item : plan.listItems) {
        if (item.world && item.model != cachedModel) {
            clipFromModel = viewProjection * plan.listModels[item.model];
            cachedModel = item.model;
        }
        // Lists past the palette are in the world already.
        const glm::mat4& clipFromList =
            item.world && PaletteSlot(item.model) == 0 ? viewProjection : clipFromModel;
        const auto first = plan.itemIndices.begin() + item.firstIndex;
        glm::vec3 lo(std::numeric_limits<float>::max());
        glm::vec3 hi(std::numeric_limits<float>::lowest());
        for (auto it = first; it != first + item.indexCount; ++it) {
            const glm::vec3& position = plan.listVertices[*it].position;
            lo = glm::min(lo, position);
            hi = glm::max(hi, position);
        }
        bool behind = false;
        if (item.world && item.indexCount > 0) {
            // The corners of the item's box in its list: what they span on the target holds
            // the whole item, a little more where the box is seen at a slant.
            glm::vec2 pixelLo(std::numeric_limits<float>::max());
            glm::vec2 pixelHi(std::numeric_limits<float>::lowest());
            for (int corner = 0; corner < 8 && !behind; ++corner) {
                const glm::vec3 position((corner & 1) != 0 ? hi.x : lo.x,
                                         (corner & 2) != 0 ? hi.y : lo.y,
                                         (corner & 4) != 0 ? hi.z : lo.z);
                const glm::vec4 p = clipFromList * glm::vec4(position, 1.0f);
                // Past the camera a point has no place on the target: the item may touch it all.
                behind = p.w <= 1e-6f;
                const glm::vec2 ndc = glm::vec2(p) / p.w;
                const glm::vec2 pixel =
                    glm::vec2(viewport) + (ndc * 0.5f + 0.5f) * glm::vec2(viewport.z, viewport.w);
                pixelLo = glm::min(pixelLo, pixel);
                pixelHi = glm::max(pixelHi, pixel);
            }
            lo = glm::vec3(pixelLo, 0.0f);
            hi = glm::vec3(pixelHi, 0.0f);
        }
        Rect clip = item.clip;
        if (item.world && item.clipped) {
            clip = WorldClipOnTarget(item.clip, clipFromModel, viewport);
        }
        Rect touched = behind ? wholeViewport : Rect::FromMinMax(glm::vec2(lo), glm::vec2(hi));
        const Rect& target = item.world ? wholeViewport : wholeScreen;
        // What lies wholly outside its target or its clip draws nothing, and is left out.
        const bool shown =
            !reorder || (Touch(touched, target) && (!item.clipped || Touch(touched, clip)));
        touched = Intersection(touched, target);
        if (item.clipped) {
            touched = Intersection(touched, clip);
        }
        bounds.push_back(touched);
        clips.push_back(clip);
        itemBatch.push_back(shown ? unplaced : none);
    }
}

void ListBatcher::Group(FramePlan& plan, bool worldPass, bool reorder) {
    const std::size_t passStart = plan.batches.size();
    std::uint32_t lastModel = none;  // of the last world item placed, for the neighbours' rule
    for (std::size_t i = 0; i < plan.listItems.size(); ++i) {
        const ListItem& item = plan.listItems[i];
        if (item.world != worldPass || itemBatch[i] == none) {
            continue;
        }
        const auto joins = [&](const ListBatch& batch) {
            return batch.texture == item.texture && batch.clipped == item.clipped &&
                   (!item.clipped || batch.clip == clips[i]);
        };
        std::uint32_t target = none;
        const std::size_t stop =
            plan.batches.size() - std::min(plan.batches.size() - passStart, lookBack);
        for (std::size_t j = plan.batches.size(); j > stop; --j) {
            if (joins(plan.batches[j - 1]) && (reorder || !worldPass || lastModel == item.model)) {
                target = static_cast<std::uint32_t>(j - 1);
                break;
            }
            if (!reorder || Touches(j - 1, bounds[i])) {
                break;
            }
        }
        if (target == none) {
            target = static_cast<std::uint32_t>(plan.batches.size());
            ListBatch batch;
            batch.world = worldPass;
            batch.texture = item.texture;
            batch.clipped = item.clipped;
            batch.clip = clips[i];
            plan.batches.push_back(std::move(batch));
            batchBounds.push_back(bounds[i]);
            batchLastItem.push_back(none);
        } else {
            batchBounds[target] = Union(batchBounds[target], bounds[i]);
        }
        previousInBatch[i] = batchLastItem[target];
        batchLastItem[target] = static_cast<std::uint32_t>(i);
        plan.batches[target].indexCount += item.indexCount;
        itemBatch[i] = target;
        lastModel = item.model;
    }
}

bool ListBatcher::Touches(std::size_t batch, const Rect& rect) const {
    // The union first: most batches lie apart from most items.
    if (!Touch(batchBounds[batch], rect)) {
        return false;
    }
    for (std::uint32_t i = batchLastItem[batch]; i != none; i = previousInBatch[i]) {
        if (Touch(bounds[i], rect)) {
            return true;
        }
    }
    return false;
}

void ListBatcher::WriteIndices(FramePlan& plan) {
    cursor.clear();
    std::uint32_t next = 0;
    for (ListBatch& batch : plan.batches) {
        batch.firstIndex = next;
        cursor.push_back(next);
        next += batch.indexCount;
    }
    plan.listIndices.resize(next);
    for (std::size_t i = 0; i < plan.listItems.size(); ++i) {
        if (itemBatch[i] >= none) {
            continue;
        }
        const ListItem& item = plan.listItems[i];
        const auto first = plan.itemIndices.begin() + item.firstIndex;
        std::copy(first, first + item.indexCount, plan.listIndices.begin() + cursor[itemBatch[i]]);
        cursor[itemBatch[i]] += item.indexCount;
    }
}

}  // namespace engine::detail
