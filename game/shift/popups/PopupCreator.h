#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class TextMesh;
}  // namespace engine

// Short floating texts in front of the camera: the thank-you with a customer's tip and the
// warning for a meal nobody ordered. Made on demand under the object name "PopupCreator".
class PopupCreator : public engine::Component {
public:
    static constexpr const char* objectName = "PopupCreator";
    // The texts float this far from the camera, towards the point they are made for.
    static constexpr float distanceFromCamera = 0.5f;
    static constexpr glm::vec4 thankColour{0x2F / 255.0f, 0x6F / 255.0f, 0x5E / 255.0f, 1.0f};
    static constexpr glm::vec4 warningColour{0xC8 / 255.0f, 0x46 / 255.0f, 0x3D / 255.0f, 1.0f};

    static engine::Ref<PopupCreator> instance;

    // Makes the creator if there is none.
    static void Intialize();
    // A new floating label for the world point `pos`, riding with the main camera; null when
    // the pop-up template is missing (logged).
    static engine::TextMesh* GetNewPopUp(glm::vec3 pos);
    // Two lines: the thanks, then the tip as a whole number with the currency sign.
    static void CreateTipThank(glm::vec3 pos, float tipAmount);
    static void CreateFeeWarning(glm::vec3 pos, const std::string& popupText);

protected:
    void Awake() override;
};
