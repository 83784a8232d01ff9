#pragma once

#include <glm/glm.hpp>

namespace engine {

class Object;

// A pointer event as the EventSystem delivers it. Positions are screen pixels from the
// bottom-left corner.
struct PointerEventData {
    int pointerId = 0;  // EventSystem::mousePointerId for the mouse, else the finger id
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};  // since this pointer's previous event
    glm::vec2 pressPosition{0.0f};
    // The topmost UI object under the pointer now, or null. Borrowed for the call only.
    Object* hovered = nullptr;
};

// Components receive pointer events by implementing these. An event goes to the nearest
// object, from the topmost raycast target up through its parents, that has an enabled component
// implementing the interface, and to every such component there.

class PointerDownHandler {
public:
    virtual void OnPointerDown(const PointerEventData& event) = 0;

protected:
    virtual ~PointerDownHandler() = default;
};

// The object that took the press hears the release, wherever the pointer is by then.
class PointerUpHandler {
public:
    virtual void OnPointerUp(const PointerEventData& event) = 0;

protected:
    virtual ~PointerUpHandler() = default;
};

// A press and a release over the same object, unless a drag took the pointer in between.
class PointerClickHandler {
public:
    virtual void OnPointerClick(const PointerEventData& event) = 0;

protected:
    virtual ~PointerClickHandler() = default;
};

// A drag begins once a pressed pointer has moved past the drag threshold; when its handler is
// not the object that took the press, that press is released without a click.
class DragHandler {
public:
    // On the press, before any drag: a chance to stop running motion.
    virtual void OnInitializePotentialDrag(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData& event) = 0;
    virtual void OnDrag(const PointerEventData& event) = 0;
    virtual void OnEndDrag(const PointerEventData& event) = 0;

protected:
    virtual ~DragHandler() = default;
};

// The EventSystem's selected object (the one keyboard input goes to) hears when it gains and
// loses the selection. A press on anything that is not the selected object clears it.
class SelectHandler {
public:
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;

protected:
    virtual ~SelectHandler() = default;
};

}  // namespace engine
