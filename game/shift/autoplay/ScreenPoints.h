#pragma once

#include <optional>

#include <glm/glm.hpp>

namespace engine {
class Object;
class RectTransform;
}  // namespace engine

// Where a person would put a finger to touch something: screen pixels, (0, 0) at the bottom
// left. None when the thing is not on the screen now (behind the main camera, outside the
// screen, or no main camera), so a player knows it must look elsewhere first.
namespace ScreenPoints {

// A world point as the main camera shows it.
std::optional<glm::vec2> Of(glm::vec3 world);
// The middle of a UI rectangle, on a screen canvas or a world canvas (through the main camera).
std::optional<glm::vec2> Of(const engine::RectTransform& rect);
// The middle of an object: its collider's box when it has one, else its position; a UI object
// by its rectangle.
std::optional<glm::vec2> Of(const engine::Object& object);

}  // namespace ScreenPoints
