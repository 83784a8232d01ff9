#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Rect.h"

namespace engine {

template <class T>
class ComponentType;

class Canvas;
class Object;

enum class RectAxis { Horizontal, Vertical };

// The rectangle of a UI object, laid out inside the rectangle of its parent's RectTransform
// (a parent without one counts as an empty rectangle at its origin).
//
// The object's Transform stays the one truth about placement: localPosition is the pivot's
// place in the parent's local space, whose origin is the parent's pivot. The anchored position
// is read back from it: anchoredPosition = localPosition.xy - reference point, the reference
// point being the spot between the anchors chosen by the pivot. So code that moves the
// Transform moves the rectangle, and re-parenting keeps the world placement. Setters here write
// the Transform; when a rectangle changes size or pivot, its children keep their anchored
// positions (their Transforms follow), stretched children resize with it, and so on down.
// localPosition.z, rotation and scale are left alone.
//
// A rectangle added to an object takes the object's local x, y as its anchored position, so a
// child made at its parent's origin lies at its anchors whatever the parent's pivot. So does the
// copy of a rectangle that had no parent rectangle (a template's root): an instance lies at its
// anchors in the parent it is made in. Such a rectangle is placed by `Of`, on waking, or at its
// first layout (a setter, or its parent's change), whichever comes first; other copies keep
// their placement.
//
// Vectors are in the parent's local units; x right, y up. Non-finite values are refused
// (logged) and the old value kept.
class RectTransform : public Component {
public:
    // What documents may set on it, call and wire.
    static void Describe(ComponentType<RectTransform>& type);

    RectTransform() = default;
    RectTransform(const RectTransform& other);

    glm::vec2 anchorMin() const { return _anchorMin; }
    glm::vec2 anchorMax() const { return _anchorMax; }
    glm::vec2 pivot() const { return _pivot; }
    glm::vec2 sizeDelta() const { return _sizeDelta; }
    glm::vec2 anchoredPosition() const;
    // Distances of the bottom-left and top-right edges from their anchors.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;

    // Changing anchors or pivot keeps anchoredPosition and sizeDelta, so the rectangle moves
    // or resizes with them.
    void SetAnchorMin(glm::vec2 value);
    void SetAnchorMax(glm::vec2 value);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 value);
    void SetSizeDelta(glm::vec2 value);
    void SetAnchoredPosition(glm::vec2 value);
    // Move one pair of edges, keeping the other pair in place.
    void SetOffsetMin(glm::vec2 value);
    void SetOffsetMax(glm::vec2 value);
    // Gives the rectangle this width or height whatever its anchors are.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);

    // The rectangle in the object's own local space (origin at the pivot).
    Rect rect() const;
    // rect() for a walk down the tree that has measured the parent's RectTransform already:
    // `parentRect` is `parent.rect()`.
    Rect RectWithin(RectTransform& parent, const Rect& parentRect) const;
    // World positions of the corners: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> GetWorldCorners() const;

    // The nearest enabled Canvas on this object or above it, or null.
    Canvas* canvas() const;
    // The point of this rectangle's plane under a screen point (pixels from the bottom-left of
    // the screen), in local coordinates. Under an overlay canvas (or none) world x, y are screen
    // pixels; under a world-space canvas the point is found along the canvas camera's ray, and
    // there is none when the ray runs parallel to the plane or meets it behind the camera, or
    // when there is no camera.
    std::optional<glm::vec2> ScreenPointToLocalPoint(glm::vec2 screenPoint) const;

    // The RectTransform of `object`, added when it has none.
    static RectTransform& Of(Object& object);

private:
    // How the Transform's local x, y relate to the anchors.
    enum class Placement : std::uint8_t {
        Placed,          // laid out: read back against the parent's rectangle
        New,             // never laid out: they are the anchored position
        CopiedFromRoot,  // the same, and the children lie in the rectangle an empty parent gives
    };

    void Awake() override;
    // Lays a new or copied rectangle out in its parent; nothing once it is placed.
    void Settle();
    // The rectangle this one's children were laid out in, given the parent's.
    Rect PlacedBefore(const Rect& parent) const;
    // The parent's rectangle, or the empty one at its origin.
    Rect ParentRect() const;
    glm::vec2 AnchorReference(const Rect& parent) const;
    glm::vec2 SizeIn(const Rect& parent) const;
    Rect RectIn(const Rect& parent) const;

    template <class Change>
    void Relayout(Change&& change);
    // Moves the pivot to `placed` in the parent's local space, keeping localPosition.z.
    void PlacePivot(glm::vec2 placed);
    void ParentRectChanged(const Rect& before, const Rect& after);
    void ChildrenFollow(const Rect& before, const Rect& after);
    // Children placed before this component existed were laid out against the empty rectangle;
    // the first time anyone measures against this one, they are moved onto it.
    void AdoptEarlierChildren();

    glm::vec2 _anchorMin{0.5f, 0.5f};
    glm::vec2 _anchorMax{0.5f, 0.5f};
    glm::vec2 _pivot{0.5f, 0.5f};
    glm::vec2 _sizeDelta{100.0f, 100.0f};
    bool childrenAdopted = false;
    Placement placement = Placement::New;
};

}  // namespace engine
