/*
 * Turns sideways pointer drags into a camera position and hands the camera back to the overview on
 * request. Clicked takes control and records where the drag began, Update recomputes
 * currentPosition from that start while selected is set, and the CameraController getters expose
 * the result. It never moves the transform itself.
 */
#include "game/camera/PlayerSliding.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/documents/ComponentType.h"
#include "engine/input/Input.h"
#include "engine/util/Log.h"
#include "game/camera/CameraManager.h"
#include "game/shift/dialogue/QuestionManager.h"
#include "game/shift/hud/GUIController.h"

engine::Ref<PlayerSliding> PlayerSliding::instance;
engine::Event<> PlayerSliding::onSlidingStart;

namespace {

engine::ProcessStateReset resetSliding([] {
    PlayerSliding::instance.Reset();
    PlayerSliding::onSlidingStart = engine::Event<>();
});

// Escape on a desktop, the phone's back button on a phone.
bool BackKeyWentDown() {
    return engine::Input::GetKeyDown(engine::Key::Escape) ||
           engine::Input::GetKeyDown(engine::Key::Back);
}

}  // namespace

glm::vec3 PlayerSliding::slidingAxis() const {
    return object().transform.right();
}

glm::vec3 PlayerSliding::DraggedPosition(float pixelDx, float dpi) const {
    // At 150 dpi, a drag of 300 pixels is 2 inches, or 10 world units at the default 5 per inch.
    // It is subtracted, so the camera moves against the finger.
    const float inches = pixelDx / (dpi > 0.0f ? dpi : fallbackDpi);
    glm::vec3 position = startPos - slidingAxis() * (inches * movementPerNormUnit);
    // Only x is bounded: the room runs along x.
    position.x =
        std::clamp(position.x, minMovementPoint, std::max(minMovementPoint, maxMovementPoint));
    return position;
}

void PlayerSliding::TakeOverControl() {
    GUIController::SetZoomOutAllowed(false);
    QuestionManager::HideAnswerHandlers();
    if (CameraManager* manager = cameraManager.Get()) {
        manager->SetCameraController(this);
    }
    // Runs after the controller has been handed over, so handlers act on the new state.
    onSlidingStart.Invoke();
}

void PlayerSliding::Clicked() {
    TakeOverControl();
    // Update measures the whole drag from this start rather than adding up steps, so a pointer
    // that returns to its start brings the camera back too.
    startPos = currentPosition;
    startPixelPos = mouseSource ? glm::vec3(mouseSource->PixelPos(), 0.0f) : glm::vec3(0.0f);
    selected = mouseSource != nullptr;
}

void PlayerSliding::UnSelected() {
    selected = false;
}

void PlayerSliding::Awake() {
    instance = engine::Ref(this);
    const engine::Transform& t = object().transform;
    currentPosition = t.position();
    targetForwardPosition = t.forward();
    cameraManager = engine::Ref(object().GetComponent<CameraManager>());
    if (!cameraManager) {
        engine::Log::Error("PlayerSliding on \"" + object().name +
                           "\": no CameraManager on its object, so sliding cannot move the "
                           "camera; add one beside it on the main camera");
    }
    // Has to precede TakeOverControl: handlers added before this Awake are dropped and do not hear
    // of the first takeover.
    onSlidingStart = engine::Event<>();
    TakeOverControl();
    selected = false;
}

void PlayerSliding::Update() {
    if (selected && mouseSource) {
        const float dx = mouseSource->PixelPos().x - startPixelPos.x;
        currentPosition = DraggedPosition(dx, engine::Input::dpi());
    }
    if (BackKeyWentDown()) {
        TakeOverControl();
    }
}

void PlayerSliding::Describe(engine::ComponentType<PlayerSliding>& type) {
    type.Field("minMovementPoint", &PlayerSliding::minMovementPoint)
        .Field("maxMovementPoint", &PlayerSliding::maxMovementPoint)
        .Field("movementPerNormUnit", &PlayerSliding::movementPerNormUnit);
    type.Method("TakeOverControl", &PlayerSliding::TakeOverControl);
}
