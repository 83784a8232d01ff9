/*
 * Shows short floating texts, such as thanks for a tip or a fee warning, in front of the camera.
 * The public Create methods choose text and colour and go through MakePopUp, which makes sure a
 * PopupCreator exists, obtains a placed label from GetNewPopUp and fills it in. When no label can
 * be made, nothing is shown.
 */
#include "game/shift/popups/PopupCreator.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/util/Log.h"
#include "game/common/GameResources.h"
#include "game/localisation/LocalizationManager.h"
#include "game/shift/hud/TipText.h"

engine::Ref<PopupCreator> PopupCreator::instance;

namespace {

engine::ProcessStateReset resetPopupCreator([] { PopupCreator::instance = {}; });

void MakePopUp(glm::vec3 pos, const std::string& text, glm::vec4 colour) {
    PopupCreator::Intialize();
    if (engine::TextMesh* label = PopupCreator::GetNewPopUp(pos)) {
        label->text = text;
        label->colour = colour;
    }
}

}  // namespace

void PopupCreator::Awake() {
    instance = engine::Ref(this);
}

void PopupCreator::Intialize() {
    // Creates the object when none is live; the component's Awake then records it as the instance.
    if (!instance) {
        engine::Engine::Current().CreateObject(objectName).AddComponent<PopupCreator>();
    }
}

engine::TextMesh* PopupCreator::GetNewPopUp(glm::vec3 pos) {
    engine::Object* popup = GameResources::GetTextPopup();  // logs a missing template
    if (popup == nullptr) {
        return nullptr;
    }
    auto* label = popup->GetComponentInChildren<engine::TextMesh>();
    if (label == nullptr) {
        engine::Log::Error("the template \"" + std::string(GameResources::textPopupPath) +
                           "\" has no TextMesh; no pop-up is shown");
        // Without a label the popup is useless, so it is removed instead of being left in the
        // scene.
        engine::Engine::Current().Destroy(popup);
        return nullptr;
    }
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        popup->transform.SetPosition(pos);  // no camera to ride with: stays where it was made
        return label;
    }
    // Riding with the camera, unturned, it faces the way the camera does.
    popup->SetParent(&camera->object());
    popup->transform.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Set as a world position after parenting, so that reading the local position back gives the
    // point as seen from the camera.
    popup->transform.SetPosition(pos);
    const glm::vec3 local = popup->transform.localPosition();
    const float length = glm::length(local);
    // A point at the camera itself has no direction: straight ahead.
    const glm::vec3 direction = length > 0.0f ? local / length : glm::vec3(0.0f, 0.0f, 1.0f);
    // Keeps the direction to the point but fixes the distance, so near and far events give pop-ups
    // equally far from the camera. A local (0, 3, 4) has length 5 and direction (0, 0.6, 0.8),
    // which is then scaled by distanceFromCamera.
    popup->transform.SetLocalPosition(direction * distanceFromCamera);
    return label;
}

void PopupCreator::CreateTipThank(glm::vec3 pos, float tipAmount) {
    MakePopUp(pos,
              LocalizationManager::GetLocalizedString("orderDoneThank") + "\n" +
                  LocalizationManager::GetLocalizedString("tip") + ": " + WholeTipText(tipAmount),
              thankColour);
}

void PopupCreator::CreateFeeWarning(glm::vec3 pos, const std::string& popupText) {
    // The text is shown as passed in, so any translation is up to the caller, unlike in
    // CreateTipThank.
    MakePopUp(pos, popupText, warningColour);
}
