#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Rect.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

template <class T>
class ComponentType;

class RectTransform;

// Scrolls `content` inside `viewport` by dragging; after a release the content keeps its speed
// and slows down (inertia). The content never leaves the viewport's bounds: it stops at each
// end, and content smaller than the viewport stays put, aligned by its pivot. Motion follows
// unscaled time, so menus scroll while the game is paused.
//
// It needs a raycast-target graphic on or below its object to be dragged on (a viewport
// image, the cells); put a RectMask on the viewport to hide what scrolls out.
class ScrollRect : public Component, public DragHandler {
public:
    // What documents may set on it, call and wire.
    static void Describe(ComponentType<ScrollRect>& type);

    Ref<RectTransform> content;
    // Empty: this object's RectTransform.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    // The share of speed kept after one second of coasting.
    float decelerationRate = 0.135f;

    // Content units per second.
    glm::vec2 velocity() const { return _velocity; }
    void StopMovement() { _velocity = glm::vec2(0.0f); }
    bool isDragging() const { return dragging; }

    void OnInitializePotentialDrag(const PointerEventData& event) override;
    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override;

protected:
    void OnDisable() override;
    void LateUpdate() override;

private:
    RectTransform* Viewport() const;
    // The content's bounds in the viewport's space, grown to at least the viewport's size.
    Rect ContentBounds(const RectTransform& view, const RectTransform& moved) const;
    // What to add to a move of the content by `delta` to keep it inside the viewport.
    glm::vec2 ClampOffset(glm::vec2 delta) const;
    void MoveContent(glm::vec2 anchoredPosition);

    glm::vec2 _velocity{0.0f};
    glm::vec2 pointerStart{0.0f};
    glm::vec2 contentStart{0.0f};
    glm::vec2 previousPosition{0.0f};
    bool dragging = false;
};

}  // namespace engine
