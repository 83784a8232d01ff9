#include "game/shift/autoplay/ScreenPoints.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace ScreenPoints {
namespace {

// In front of the camera and inside the screen: a finger can reach it.
std::optional<glm::vec2> Reachable(glm::vec3 screen) {
    const glm::vec2 at{screen.x, screen.y};
    if (!(screen.z > 0.0f) || at.x < 0.0f || at.y < 0.0f ||
        at.x >= static_cast<float>(engine::Screen::width()) ||
        at.y >= static_cast<float>(engine::Screen::height())) {
        return std::nullopt;
    }
    return at;
}

std::optional<glm::vec2> Through(const engine::Camera* camera, glm::vec3 world) {
    if (camera == nullptr) {
        return std::nullopt;
    }
    return Reachable(camera->WorldToScreenPoint(world));
}

}  // namespace

std::optional<glm::vec2> Of(glm::vec3 world) {
    return Through(engine::Camera::main(), world);
}

std::optional<glm::vec2> Of(const engine::RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    const glm::vec3 middle = (corners[0] + corners[2]) * 0.5f;
    const engine::Canvas* canvas = rect.canvas();
    if (canvas == nullptr || canvas->renderMode == engine::RenderMode::ScreenSpaceOverlay) {
        // An overlay places its objects so that world x, y are screen pixels.
        return Reachable({middle.x, middle.y, 1.0f});
    }
    return Through(canvas->eventCamera(), middle);
}

std::optional<glm::vec2> Of(const engine::Object& object) {
    if (const auto* rect = object.GetComponent<engine::RectTransform>()) {
        return Of(*rect);
    }
    if (const auto* box = object.GetComponent<engine::BoxCollider>()) {
        return Of(object.transform.TransformPoint(box->center()));
    }
    return Of(object.transform.position());
}

}  // namespace ScreenPoints
