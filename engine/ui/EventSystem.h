#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/ui/Canvas.h"

namespace engine {

class Object;

// Turns pointer input into UI events. The input layer calls PointerDown / PointerMove /
// PointerUp for each finger (by its id) and for the mouse (mousePointerId); positions are
// screen pixels from the bottom-left corner. Each call hit-tests every enabled canvas: overlays
// topmost first (higher sortingOrder first), then world-space canvases, whose hits are ordered
// by distance from the camera. Every canvas's raycast hooks hear each test.
//
// Events (see PointerEvents.h): press, release and click (a release over the object that took
// the press), begin-drag, drag and end-drag once a pressed pointer has moved dragThreshold
// design pixels. Each pointer is tracked on its own.
class EventSystem : public EngineService {
public:
    static constexpr int mousePointerId = -1;

    explicit EventSystem(Engine& engine);
    // The running Engine's event system.
    static EventSystem& Current();

    // In design pixels (1080×1920 portrait); scaled with the screen.
    float dragThreshold = 10.0f;
    // The threshold in screen pixels: design pixels times the factor that fits the design size
    // into the screen.
    float DragThresholdPixels() const;

    void PointerDown(int pointerId, glm::vec2 screenPosition);
    void PointerMove(int pointerId, glm::vec2 screenPosition);
    void PointerUp(int pointerId, glm::vec2 screenPosition);
    // The pointer went away without a release (a cancelled touch): no click.
    void PointerCancel(int pointerId);

    // Hit-tests every canvas for this pointer (running their hooks) into `results`, topmost
    // first.
    void RaycastAll(int pointerId, glm::vec2 screenPosition, std::vector<UIRaycastResult>& results);
    // Whether this pointer's latest hit test found any UI.
    bool IsPointerOverUI(int pointerId) const;

    Object* selectedObject() const { return selected.Get(); }
    // Tells the old selection it lost it and the new one it has it.
    void SetSelectedObject(Object* object);

private:
    struct Pointer {
        glm::vec2 position{0.0f};
        glm::vec2 pressPosition{0.0f};
        glm::vec2 delta{0.0f};
        std::size_t hitCount = 0;
        bool seen = false;
        bool pressed = false;
        bool dragging = false;
        bool eligibleForClick = false;
        Ref<Object> press;  // the object that took the press
        Ref<Object> drag;   // the object that drags, if the pointer moves far enough
    };

    Pointer& Track(int pointerId, glm::vec2 screenPosition);
    Object* HitTest(int pointerId, Pointer& pointer);
    void Release(int pointerId, Pointer& pointer, Object* hovered, bool canClick);

    std::map<int, Pointer> pointers;
    std::vector<Canvas*> canvases;      // reused by every hit test
    std::vector<UIRaycastResult> hits;  // the latest hit test
    Ref<Object> selected;
    bool selecting = false;
};

}  // namespace engine
