/*
 * Works out UI rectangles from anchors, pivot, size delta and the parent's rectangle. No rectangle
 * is stored: rect() computes it by walking up the parents, and the position lives only in the
 * Transform's local position, which is where the pivot sits. Setters go through Relayout, which
 * applies the change, moves the pivot and, if the rectangle changed, passes the old and new one
 * down to the children. The placement and childrenAdopted states record whether local positions
 * already account for a parent rectangle, since objects can gain a RectTransform in any order.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/detail/PlaneHit.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

bool Finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

std::string Text(glm::vec2 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

// Refuses a non-finite value with a log line naming the object and the setter.
bool Accept(const Object& object, const char* setter, glm::vec2 value) {
    if (Finite(value)) {
        return true;
    }
    Log::Error("RectTransform '" + object.name + "': " + setter + " got " + Text(value) +
               ", which is not a finite vector; keeping the old value");
    return false;
}

}  // namespace

RectTransform& RectTransform::Of(Object& object) {
    if (auto* existing = object.GetComponent<RectTransform>()) {
        return *existing;
    }
    auto* made = object.AddComponent<RectTransform>();
    // Does nothing if the rectangle is already placed, for instance by Awake.
    made->Settle();
    return *made;
}

RectTransform::RectTransform(const RectTransform& other)
    : Component(other),
      _anchorMin(other._anchorMin),
      _anchorMax(other._anchorMax),
      _pivot(other._pivot),
      _sizeDelta(other._sizeDelta),
      childrenAdopted(other.childrenAdopted),
      placement(other.placement) {
    // Without a parent rectangle the anchor reference is zero, so the original's local position
    // equals its anchored position. The mark lets the copy apply its anchors if it lands under a
    // parent that has a rectangle. A copy from under such a parent stays Placed and keeps its
    // position.
    const Object* parent = other.object().parent();
    if (placement == Placement::Placed &&
        (parent == nullptr || parent->GetComponent<RectTransform>() == nullptr)) {
        placement = Placement::CopiedFromRoot;
    }
}

void RectTransform::Awake() {
    Settle();
}

Rect RectTransform::PlacedBefore(const Rect& parent) const {
    // A copied root's children were laid out against the size it had with an empty parent, so that
    // is their starting rectangle.
    return placement == Placement::CopiedFromRoot ? RectIn(Rect{}) : RectIn(parent);
}

void RectTransform::Settle() {
    if (placement == Placement::Placed) {
        return;
    }
    const Rect parent = ParentRect();
    const Rect before = PlacedBefore(parent);
    placement = Placement::Placed;
    PlacePivot(AnchorReference(parent) + glm::vec2(object().transform.localPosition()));
    const Rect after = RectIn(parent);
    // The two can differ only for a copied root: in the other unplaced state, before was computed
    // from the same parent rectangle.
    if (childrenAdopted && before != after) {
        ChildrenFollow(before, after);
    }
}

// Looks at the direct parent only; one without a RectTransform counts as an empty rectangle at the
// origin. Although const, this can move objects, because the parent first adopts children that
// were placed before it had a rectangle.
Rect RectTransform::ParentRect() const {
    Object* parent = object().parent();
    RectTransform* parentRect = parent ? parent->GetComponent<RectTransform>() : nullptr;
    if (parentRect == nullptr) {
        return Rect{};
    }
    parentRect->AdoptEarlierChildren();
    return parentRect->rect();
}

// The point in the parent that anchored positions are measured from: the pivot's share of the way
// between the anchors. With a parent from x -100 to 100, anchors 0 and 1 and pivot 0.25, it is x
// -50.
glm::vec2 RectTransform::AnchorReference(const Rect& parent) const {
    const glm::vec2 anchor = glm::mix(_anchorMin, _anchorMax, _pivot);
    return parent.min() + parent.size() * anchor;
}

// A parent 200 wide with anchors 0.25 and 0.75 and a size delta of 10 gives a width of 110.
glm::vec2 RectTransform::SizeIn(const Rect& parent) const {
    return parent.size() * (_anchorMax - _anchorMin) + _sizeDelta;
}

Rect RectTransform::RectIn(const Rect& parent) const {
    const glm::vec2 size = SizeIn(parent);
    const glm::vec2 min = -_pivot * size;
    return {min.x, min.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    return RectIn(ParentRect());
}

// For a caller that already has the parent's rectangle, sparing the walk up; the adoption that
// rect() would trigger still has to happen.
Rect RectTransform::RectWithin(RectTransform& parent, const Rect& parentRect) const {
    parent.AdoptEarlierChildren();
    return RectIn(parentRect);
}

glm::vec2 RectTransform::anchoredPosition() const {
    return glm::vec2(object().transform.localPosition()) - AnchorReference(ParentRect());
}

// How far the rectangle's low corner lies from the parent's anchorMin point; offsetMax is the same
// for the high corner and anchorMax.
glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - _sizeDelta * _pivot;
}

glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + _sizeDelta * (glm::vec2(1.0f) - _pivot);
}

template <class Change>
void RectTransform::Relayout(Change&& change) {
    // Placement and adoption come first, so that the anchored position read below is meaningful
    // and the children already match the rectangle in before.
    Settle();
    AdoptEarlierChildren();
    const Rect parent = ParentRect();
    glm::vec2 anchored = anchoredPosition();
    const Rect before = RectIn(parent);
    change(anchored);
    // The reference is computed again because change may have moved the anchors or pivot; the
    // anchored position is kept unless change rewrites it.
    PlacePivot(AnchorReference(parent) + anchored);
    const Rect after = RectIn(parent);
    if (before != after) {
        ChildrenFollow(before, after);
    }
}

void RectTransform::PlacePivot(glm::vec2 placed) {
    Transform& t = object().transform;
    t.SetLocalPosition({placed, t.localPosition().z});
}

void RectTransform::ParentRectChanged(const Rect& before, const Rect& after) {
    const glm::vec2 local(object().transform.localPosition());
    const bool placed = placement == Placement::Placed;
    // Keeps the distance to the anchor: if the parent grows from x -50..50 to -100..100, a child
    // anchored at 1 with local x 40 is 10 short of the edge and moves to 90.
    const glm::vec2 anchored = placed ? local - AnchorReference(before) : local;
    PlacePivot(AnchorReference(after) + anchored);
    // Must be read before placement is overwritten, as PlacedBefore depends on it. Children not
    // yet adopted were placed against an empty rectangle.
    const Rect mineBefore = childrenAdopted ? PlacedBefore(before) : Rect{};
    placement = Placement::Placed;
    childrenAdopted = true;
    const Rect mineAfter = RectIn(after);
    if (mineBefore != mineAfter) {
        ChildrenFollow(mineBefore, mineAfter);
    }
}

void RectTransform::ChildrenFollow(const Rect& before, const Rect& after) {
    const Object& self = object();
    for (std::size_t i = 0; i < self.childCount(); ++i) {
        // A child without a RectTransform ends the walk; rectangles below it see no parent
        // rectangle and need no update.
        if (auto* child = self.GetChild(i)->GetComponent<RectTransform>()) {
            child->ParentRectChanged(before, after);
        }
    }
}

// Shifts children that were placed while this object had no rectangle, treating it as one that
// grew from empty to its present size. Happens once per component.
void RectTransform::AdoptEarlierChildren() {
    if (childrenAdopted) {
        return;
    }
    // Measuring the parent may adopt this rectangle, and its children with it, first.
    const Rect parent = ParentRect();
    if (childrenAdopted) {
        return;
    }
    childrenAdopted = true;
    const Rect now = RectIn(parent);
    if (now != Rect{}) {
        ChildrenFollow(Rect{}, now);
    }
}

void RectTransform::SetAnchorMin(glm::vec2 value) {
    if (Accept(object(), "SetAnchorMin", value)) {
        Relayout([&](glm::vec2&) { _anchorMin = value; });
    }
}

void RectTransform::SetAnchorMax(glm::vec2 value) {
    if (Accept(object(), "SetAnchorMax", value)) {
        Relayout([&](glm::vec2&) { _anchorMax = value; });
    }
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    // Both are checked before either is stored, so a bad maximum leaves the minimum as it was.
    if (Accept(object(), "SetAnchors", min) && Accept(object(), "SetAnchors", max)) {
        Relayout([&](glm::vec2&) {
            _anchorMin = min;
            _anchorMax = max;
        });
    }
}

void RectTransform::SetPivot(glm::vec2 value) {
    if (Accept(object(), "SetPivot", value)) {
        Relayout([&](glm::vec2&) { _pivot = value; });
    }
}

void RectTransform::SetSizeDelta(glm::vec2 value) {
    if (Accept(object(), "SetSizeDelta", value)) {
        Relayout([&](glm::vec2&) { _sizeDelta = value; });
    }
}

void RectTransform::SetAnchoredPosition(glm::vec2 value) {
    if (Accept(object(), "SetAnchoredPosition", value)) {
        Relayout([&](glm::vec2& anchored) { anchored = value; });
    }
}

void RectTransform::SetOffsetMin(glm::vec2 value) {
    if (!Accept(object(), "SetOffsetMin", value)) {
        return;
    }
    Relayout([&](glm::vec2& anchored) {
        // The high corner stays put. With size delta 100, pivot 0.5 and position 0, setting -30
        // shifts by 20: size delta 80, position 10, offsets -30 and 50.
        const glm::vec2 shift = value - (anchored - _sizeDelta * _pivot);
        _sizeDelta -= shift;
        anchored += shift * (glm::vec2(1.0f) - _pivot);
    });
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
    if (!Accept(object(), "SetOffsetMax", value)) {
        return;
    }
    Relayout([&](glm::vec2& anchored) {
        // Mirror case, with the low corner fixed: the pivot moves by its share of the growth.
        const glm::vec2 shift = value - (anchored + _sizeDelta * (glm::vec2(1.0f) - _pivot));
        _sizeDelta += shift;
        anchored += shift * _pivot;
    });
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const int i = axis == RectAxis::Horizontal ? 0 : 1;
    if (!std::isfinite(size)) {
        Log::Error("RectTransform '" + object().name + "': SetSizeWithCurrentAnchors got " +
                   std::to_string(size) + ", which is not a finite number; keeping the size");
        return;
    }
    Relayout([&](glm::vec2&) {
        // The anchors supply part of the size: for 150 in a parent 200 wide with anchors 0.25 and
        // 0.75, 100 is stretched and the size delta becomes 50.
        const float stretched = ParentRect().size()[i] * (_anchorMax[i] - _anchorMin[i]);
        _sizeDelta[i] = size - stretched;
    });
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const Transform& t = object().transform;
    return {t.TransformPoint({r.x, r.y, 0.0f}), t.TransformPoint({r.x, r.y + r.height, 0.0f}),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0.0f}),
            t.TransformPoint({r.x + r.width, r.y, 0.0f})};
}

Canvas* RectTransform::canvas() const {
    for (const Object* o = &object(); o != nullptr; o = o->parent()) {
        // A disabled canvas is passed over and the search goes on upwards.
        if (auto* c = o->GetComponent<Canvas>(); c != nullptr && c->enabled()) {
            return c;
        }
    }
    return nullptr;
}

// The point is relative to the pivot, like rect(), and may lie outside the rectangle.
std::optional<glm::vec2> RectTransform::ScreenPointToLocalPoint(glm::vec2 screenPoint) const {
    const glm::mat4 localFromWorld = object().transform.worldToLocalMatrix();
    const Canvas* c = canvas();
    if (c != nullptr && c->renderMode == RenderMode::WorldSpace) {
        const Camera* camera = c->eventCamera();
        if (camera == nullptr) {
            return std::nullopt;
        }
        const Ray ray = camera->ScreenPointToRay(screenPoint);
        const auto hit = detail::HitLocalPlane(localFromWorld, ray.origin, ray.direction, true);
        return hit ? std::optional(hit->point) : std::nullopt;
    }
    // In the other modes, and without a canvas, screen pixels are used directly as world x and y,
    // looking along z.
    const auto hit = detail::HitLocalPlane(localFromWorld, glm::vec3(screenPoint, 0.0f),
                                           glm::vec3(0.0f, 0.0f, 1.0f), false);
    return hit ? std::optional(hit->point) : std::nullopt;
}

void RectTransform::Describe(ComponentType<RectTransform>& type) {
    type.Setter("anchorMin", &RectTransform::SetAnchorMin)
        .Setter("anchorMax", &RectTransform::SetAnchorMax)
        .Setter<glm::vec4>("anchors",
                           [](RectTransform& rect, glm::vec4 minMax) {
                               // Packed as min x, min y, max x, max y, so both anchors change in
                               // one relayout.
                               rect.SetAnchors({minMax.x, minMax.y}, {minMax.z, minMax.w});
                           })
        .Setter("pivot", &RectTransform::SetPivot)
        .Setter("size", &RectTransform::SetSizeDelta)
        .Setter("position", &RectTransform::SetAnchoredPosition)
        .Setter("offsetMin", &RectTransform::SetOffsetMin)
        .Setter("offsetMax", &RectTransform::SetOffsetMax);
}

}  // namespace engine
