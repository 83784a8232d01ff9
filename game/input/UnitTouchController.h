#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/input/Input.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"
#include "game/input/ClickableButton.h"
#include "game/input/MouseSource.h"

// Turns each new touch and each press of the primary mouse button into a press on the
// clickable world object under it: a ray from the main camera through the pointer, against the
// clickable layers only. A press on empty space goes to the sliding camera controller, when there
// is one and no zoom spot forbids it. Pointers that start over the UI, and all pointer input
// during a cut-scene, never reach the world.
//
// One controller per scene. Its holds end with the pointer's release; holds still open when the
// controller goes away with its scene are never released.
class UnitTouchController : public engine::Component {
public:
    class PointerHold;
    class FingerTouch;
    class MouseClick;

    UnitTouchController() = default;
    // Pointer records belong to the controller that made them: a copy starts without any.
    UnitTouchController(const UnitTouchController& other) : Component(other) {}

    // Held fingers in the order they went down, at most one record per finger id.
    std::vector<std::shared_ptr<FingerTouch>> activeTouches;
    // Made when the controller starts.
    std::shared_ptr<MouseClick> mouseClick;

    // The main camera's ray through the touch's pixel position.
    static engine::Ray TouchToRay(const engine::Touch& touch);
    // The main camera's ray through a pixel position; without a main camera, a degenerate ray
    // (zero direction) that hits nothing.
    static engine::Ray ScreenToRay(glm::vec2 position);
    // The nearest hit on the clickable layers, at any distance.
    static bool CastRay(const engine::Ray& ray, engine::RaycastHit& hit);

    // -1 when no record has that finger id.
    int IndexOfTouch(int fingerId) const;
    std::shared_ptr<FingerTouch> GetTouch(int fingerId) const;
    // Takes the record out of activeTouches, then releases it.
    void RemoveTouch(int fingerId);
    void RemoveFinger(const engine::Touch& touch);
    // Starts a finger press; a press that hits nothing and has no sliding controller to fall
    // back on is not recorded.
    void AddFingerClick(const engine::Touch& touch);
    // Releases every held finger, oldest first.
    void RemoveAllFingers();

protected:
    void Start() override;
    void Update() override;

private:
    void StepTouch(const engine::Touch& touch);
    void StepMouse();
};

// What a held finger and the mouse share: the object held, the press's ray, and how a hold
// changes hands and ends.
class UnitTouchController::PointerHold : public MouseSource {
public:
    engine::Ref<ClickableButton> buttonSelected;
    engine::Ref<UnitTouchController> belongingTouchControls;
    engine::Ray downWorldRay;

    // Releases the current hold, then presses `button` (none: holds nothing).
    void SelectButton(ClickableButton* button);
    // Ends the hold: Released when the release ray still hits the held object's own collider,
    // UnSelected otherwise. Nothing is called when nothing is held or the object's destroy was
    // requested.
    void Release();
    void ReCast() override;

protected:
    // The ray a release is tested with.
    virtual engine::Ray ReleaseRay() const = 0;
};

// One held finger.
class UnitTouchController::FingerTouch final : public PointerHold {
public:
    // The touch as it was when the finger went down; never changed.
    engine::Touch touch;
    // The finger's latest touch, replaced every frame while it is tracked.
    engine::Touch currentTouch;

    engine::Ray WorldRay() const override;
    glm::vec2 NormPos() const override;
    glm::vec2 PixelPos() const override;
    // Pixels per second, from the finger's live touch of this frame.
    glm::vec2 MouseSpeed() const;

protected:
    // Through the point where the finger went down: an object dragged away from there is
    // released with UnSelected.
    engine::Ray ReleaseRay() const override;
};

// The primary mouse button.
class UnitTouchController::MouseClick final : public PointerHold {
public:
    engine::Ray WorldRay() const override;
    glm::vec2 NormPos() const override;
    glm::vec2 PixelPos() const override;

protected:
    // Through the mouse's position at the release.
    engine::Ray ReleaseRay() const override;
};
