#include "game/input/UnitTouchController.h"

#include <algorithm>
#include <utility>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/util/Log.h"
#include "game/camera/CameraTableZoom.h"
#include "game/camera/CutSceneCamera.h"
#include "game/camera/PlayerSliding.h"
#include "game/common/Extentions.h"
#include "game/common/HelperFunctions.h"
#include "game/input/LayerMasks.h"
#include "game/input/UIGraphicRaycastCatcher.h"

namespace {

bool Degenerate(const engine::Ray& ray) {
    return ray.direction == glm::vec3(0.0f);
}

// A degenerate ray (no main camera, already logged) is kept away from Physics, which would log
// it again.
bool Hits(const engine::Collider& collider, const engine::Ray& ray) {
    engine::RaycastHit hit;
    return !Degenerate(ray) && collider.Raycast(ray, hit);
}

// The clickable of the object a ray hit; the object may have none.
ClickableButton* ButtonOf(const engine::RaycastHit& hit) {
    engine::Object* object = hit.object.Get();
    return object != nullptr ? object->GetComponent<ClickableButton>() : nullptr;
}

// What a press on empty space selects: the sliding controller, unless a zoom spot is shown that
// must not be left by a press outside it.
ClickableButton* EmptySpaceButton() {
    PlayerSliding* sliding = PlayerSliding::instance.Get();
    return sliding != nullptr && CameraTableZoom::CanReleaseOnClickOutside() ? sliding : nullptr;
}

}  // namespace

// ---- UnitTouchController ----

engine::Ray UnitTouchController::TouchToRay(const engine::Touch& touch) {
    return ScreenToRay(touch.position);
}

engine::Ray UnitTouchController::ScreenToRay(glm::vec2 position) {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        engine::Log::Error(
            "UnitTouchController: no main camera to cast pointer rays from, so the pointer "
            "hits nothing; set isMainCamera on the scene's camera");
        return engine::Ray(glm::vec3(0.0f), glm::vec3(0.0f));
    }
    return camera->ScreenPointToRay(position);
}

bool UnitTouchController::CastRay(const engine::Ray& ray, engine::RaycastHit& hit) {
    return !Degenerate(ray) &&
           engine::Physics::Raycast(ray, hit, engine::Physics::Infinity, LayerMasks::clickableMask);
}

int UnitTouchController::IndexOfTouch(int fingerId) const {
    const auto it = std::ranges::find_if(activeTouches, [fingerId](const auto& record) {
        return record->touch.fingerId == fingerId;
    });
    return it == activeTouches.end() ? -1 : static_cast<int>(it - activeTouches.begin());
}

std::shared_ptr<UnitTouchController::FingerTouch> UnitTouchController::GetTouch(
    int fingerId) const {
    const int index = IndexOfTouch(fingerId);
    return index < 0 ? nullptr : activeTouches[static_cast<std::size_t>(index)];
}

void UnitTouchController::RemoveTouch(int fingerId) {
    const int index = IndexOfTouch(fingerId);
    if (index < 0) {
        return;
    }
    const std::shared_ptr<FingerTouch> record = activeTouches[static_cast<std::size_t>(index)];
    activeTouches.erase(activeTouches.begin() + index);
    record->Release();
}

void UnitTouchController::RemoveFinger(const engine::Touch& touch) {
    RemoveTouch(touch.fingerId);
}

void UnitTouchController::AddFingerClick(const engine::Touch& touch) {
    auto record = std::make_shared<FingerTouch>();
    record->belongingTouchControls = engine::Ref(this);
    record->touch = touch;
    record->currentTouch = touch;
    record->downWorldRay = TouchToRay(touch);

    engine::RaycastHit hit;
    const bool hitShape = CastRay(record->downWorldRay, hit);
    ClickableButton* button = hitShape ? ButtonOf(hit) : EmptySpaceButton();
    if (!hitShape && button == nullptr) {
        return;
    }
    // A shape without a clickable is recorded holding nothing.
    record->SelectButton(button);
    activeTouches.push_back(std::move(record));
}

void UnitTouchController::RemoveAllFingers() {
    const std::vector<std::shared_ptr<FingerTouch>> released = std::exchange(activeTouches, {});
    for (const auto& record : released) {
        record->Release();
    }
}

void UnitTouchController::Start() {
    // The input layer already keeps touches from also showing up as the mouse.
    mouseClick = std::make_shared<MouseClick>();
    mouseClick->belongingTouchControls = engine::Ref(this);
}

void UnitTouchController::Update() {
    if (CutSceneCamera::inCutscene) {
        return;
    }
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        StepTouch(engine::Input::GetTouch(i));
    }
    StepMouse();
}

void UnitTouchController::StepTouch(const engine::Touch& touch) {
    if (const std::shared_ptr<FingerTouch> tracked = GetTouch(touch.fingerId)) {
        // A finger already held is not asked about the UI again.
        tracked->currentTouch = touch;
    } else if (!UIGraphicRaycastCatcher::PointerNotTouchingUI(touch.fingerId)) {
        return;
    }
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            // A record of the same finger left from a cut-scene is released first.
            RemoveFinger(touch);
            AddFingerClick(touch);
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            RemoveFinger(touch);
            break;
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary:
            break;
    }
}

void UnitTouchController::StepMouse() {
    if (engine::Input::GetMouseButtonDown(0) && UIGraphicRaycastCatcher::MouseNotTouchingUI()) {
        mouseClick->downWorldRay = ScreenToRay(engine::Input::mousePosition());
        engine::RaycastHit hit;
        if (CastRay(mouseClick->downWorldRay, hit)) {
            mouseClick->SelectButton(ButtonOf(hit));
        } else if (ClickableButton* button = EmptySpaceButton()) {
            mouseClick->SelectButton(button);
        }
    }
    // Not an else: a button that went down and up within one frame gets both steps.
    if (engine::Input::GetMouseButtonUp(0)) {
        mouseClick->Release();
    }
}

// ---- PointerHold ----

void UnitTouchController::PointerHold::SelectButton(ClickableButton* button) {
    Release();
    buttonSelected = engine::Ref(button);
    // Read back through the Ref: a button whose destroy is pending counts as none.
    ClickableButton* pressed = buttonSelected.Get();
    if (pressed == nullptr) {
        return;
    }
    pressed->SetMouseSource(shared_from_this());
    pressed->Clicked();
}

void UnitTouchController::PointerHold::Release() {
    // Let go before calling out: a handler that re-casts or presses again must not find the
    // old hold and release it a second time.
    ClickableButton* held = std::exchange(buttonSelected, nullptr).Get();
    if (held == nullptr) {
        return;
    }
    const engine::Collider* collider = held->GetCollider();
    if (collider != nullptr && Hits(*collider, ReleaseRay())) {
        held->Released();
    } else {
        held->UnSelected();
    }
}

void UnitTouchController::PointerHold::ReCast() {
    engine::RaycastHit hit;
    if (CastRay(WorldRay(), hit)) {
        SelectButton(ButtonOf(hit));
    }
}

// ---- FingerTouch ----

engine::Ray UnitTouchController::FingerTouch::WorldRay() const {
    return TouchToRay(currentTouch);
}

glm::vec2 UnitTouchController::FingerTouch::NormPos() const {
    return Extentions::NormalizedPosition(currentTouch);
}

glm::vec2 UnitTouchController::FingerTouch::PixelPos() const {
    return currentTouch.position;
}

glm::vec2 UnitTouchController::FingerTouch::MouseSpeed() const {
    return Extentions::CurrentVel(currentTouch);
}

engine::Ray UnitTouchController::FingerTouch::ReleaseRay() const {
    return TouchToRay(touch);
}

// ---- MouseClick ----

engine::Ray UnitTouchController::MouseClick::WorldRay() const {
    return ScreenToRay(engine::Input::mousePosition());
}

glm::vec2 UnitTouchController::MouseClick::NormPos() const {
    return HelperFunctions::MouseNormalizedPosition();
}

glm::vec2 UnitTouchController::MouseClick::PixelPos() const {
    return engine::Input::mousePosition();
}

engine::Ray UnitTouchController::MouseClick::ReleaseRay() const {
    return WorldRay();
}
