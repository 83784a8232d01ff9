#pragma once

#include <algorithm>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine::detail {

// The bounding box, in canvas pixels, of a local rectangle.
inline Rect CanvasBounds(const glm::mat4& canvasFromLocal, const Rect& r) {
    glm::vec2 lo(0.0f);
    glm::vec2 hi(0.0f);
    const glm::vec2 corners[4] = {r.min(), {r.x, r.y + r.height}, r.max(), {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 p(canvasFromLocal * glm::vec4(corners[i], 0.0f, 1.0f));
        lo = i == 0 ? p : glm::min(lo, p);
        hi = i == 0 ? p : glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

inline Rect Overlap(const Rect& a, const Rect& b) {
    const float x = std::max(a.x, b.x);
    const float y = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float top = std::min(a.y + a.height, b.y + b.height);
    return {x, y, std::max(0.0f, right - x), std::max(0.0f, top - y)};
}

inline bool ClipContains(const Rect& clip, glm::vec2 p) {
    return p.x >= clip.x && p.x <= clip.x + clip.width && p.y >= clip.y &&
           p.y <= clip.y + clip.height;
}

// One graphic met by the walk, with its rectangle, its placement in canvas pixels and the clip
// that applies to it (null: none). Valid during the visit only.
struct CanvasNode {
    Graphic& graphic;
    const Rect& rect;
    const glm::mat4& canvasFromLocal;
    const Rect* clip;
};

// The parent's RectTransform and rectangle, as measured by the walk.
struct MeasuredParent {
    RectTransform& rectTransform;
    const Rect& rect;
};

// `placement` maps the object's local space into canvas pixels at the root (no `parent`),
// else its parent's local space.
template <class Visit>
void WalkObject(Object& object, const glm::mat4& placement, const MeasuredParent* parent,
                const std::optional<Rect>& clip, Visit& visit) {
    RectTransform* rectTransform = object.GetComponent<RectTransform>();
    if (rectTransform == nullptr) {
        return;  // not laid out as UI, so neither is anything below it
    }
    // Measuring first lets a late parent rectangle move this object onto it (see RectTransform).
    const Rect rect = parent != nullptr
                          ? rectTransform->RectWithin(parent->rectTransform, parent->rect)
                          : rectTransform->rect();
    const glm::mat4 canvasFromLocal =
        parent == nullptr ? placement : placement * object.transform.localMatrix();
    // A graphic whose destroy is pending is neither drawn nor hit, as if already gone.
    if (Graphic* graphic = object.GetComponent<Graphic>();
        graphic != nullptr && graphic->isActiveAndEnabled() && !graphic->destroyRequested()) {
        visit(CanvasNode{*graphic, rect, canvasFromLocal, clip ? &*clip : nullptr});
    }
    std::optional<Rect> childClip = clip;
    if (const RectMask* mask = object.GetComponent<RectMask>();
        mask != nullptr && mask->enabled()) {
        const Rect own = CanvasBounds(canvasFromLocal, rect);
        childClip = clip ? Overlap(*clip, own) : own;
    }
    const MeasuredParent measured{*rectTransform, rect};
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        Object& child = *object.GetChild(i);
        // A canvas below this one draws (or hides) its own part of the tree.
        if (!child.activeInHierarchy() || child.GetComponent<Canvas>() != nullptr) {
            continue;
        }
        WalkObject(child, canvasFromLocal, &measured, childClip, visit);
    }
}

// Visits the enabled, present graphics of active objects below `canvas`'s object (its own
// included) in draw order. Allocates nothing.
template <class Visit>
void WalkCanvas(Canvas& canvas, const glm::mat4& canvasFromRoot, Visit&& visit) {
    Object& root = canvas.object();
    if (root.activeInHierarchy()) {
        WalkObject(root, canvasFromRoot, nullptr, std::nullopt, visit);
    }
}

}  // namespace engine::detail
