#pragma once

#include <functional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Rect.h"
#include "engine/events/Event.h"

namespace engine {

template <class T>
class ComponentType;

class Camera;
class Canvas;
class Graphic;
struct DrawList;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

// One UI hit of a pointer. Pointers are borrowed for the current call only.
struct UIRaycastResult {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    // World units along the camera's ray, from its start on the near plane; 0 on overlays.
    float distance = 0.0f;
};

// What a canvas's raycast hooks are told after each hit test of the canvas.
struct CanvasRaycast {
    int pointerId = 0;
    glm::vec2 screenPosition{0.0f};
    // Every hit of this pointer's test so far: those of the canvases tested before this one
    // (topmost first), then this canvas's own, its topmost first. It may be empty.
    std::span<const UIRaycastResult> results;
};

// The root of a tree of UI objects, each with a RectTransform.
//
// Canvas pixels: the space of its draw list and clips. On a screen-space overlay canvas they
// are screen pixels from the bottom-left corner, y up; the canvas places its own object so that
// world x, y are screen pixels too (it takes the screen's size divided by the scale factor, with
// its pivot in the middle; its parent, if any, should not rotate or scale). On a world-space
// canvas they run from the bottom-left corner of its rectangle in its object's local units;
// canvasToWorldMatrix() takes them into the world.
//
// A canvas below another canvas's object draws and hit-tests its own part of the tree.
class Canvas : public Component {
public:
    // What documents may set on it, call and wire.
    static void Describe(ComponentType<Canvas>& type);

    // An overlay places its object as soon as it is enabled, so a canvas meant for the world
    // should be made as one (or be placed again after switching).
    explicit Canvas(RenderMode mode = RenderMode::ScreenSpaceOverlay) : renderMode(mode) {}

    RenderMode renderMode;
    // Overlays with a higher order draw later (on top) and are hit first.
    int sortingOrder = 0;
    // The camera whose rays hit a world-space canvas; empty: Camera::main().
    Ref<Camera> worldCamera;

    Camera* eventCamera() const;
    // UI units to canvas pixels: the CanvasScaler's factor on an overlay with one, else 1.
    float scaleFactor() const;
    // Overlay: the screen. World space: its rectangle, from (0, 0).
    Rect pixelRect() const;
    glm::mat4 canvasToWorldMatrix() const;

    // Overlays follow the screen's size and the scaler; runs every frame and before each draw
    // list and hit test, so a call is only needed to read the layout right after a change.
    void Refresh();

    // Appends the geometry of the canvas's graphics in draw order, in canvas pixels, clipped
    // and culled by RectMasks. Reusing (Clear()ing) the list makes this allocation-free once
    // it has grown.
    void BuildDrawList(DrawList& list);

    // Appends the raycast-target graphics under the screen point, topmost first, then tells the
    // hooks. Graphics are hit within their rectangles and any RectMask clip above them; a
    // world-space canvas is hit along its event camera's ray (nothing without a camera).
    void Raycast(int pointerId, glm::vec2 screenPosition, std::vector<UIRaycastResult>& results);

    // The hook is called after every hit test of this canvas, hits or none; it must not start
    // another hit test. Hooks are not copied by Instantiate: a component adds its own when it
    // is enabled.
    ListenerId AddRaycastHook(std::function<void(const CanvasRaycast&)> hook);
    void RemoveRaycastHook(ListenerId id);

    // The enabled canvases of active objects in draw order: world-space ones first in the order
    // they were enabled, then overlays by ascending sortingOrder (ties: the order enabled).
    static void CollectInDrawOrder(std::vector<Canvas*>& canvases);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    glm::mat4 CanvasFromRoot() const;

    Event<const CanvasRaycast&> raycastHooks;
};

}  // namespace engine
