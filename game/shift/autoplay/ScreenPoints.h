#pragma once

#include <optional>
#include <span>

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

// Where a press reaches the object: a point of its box whose ray from the main camera meets the
// object (or one of its children) first among the colliders on `layerMask`, its middle when
// that is free. None when it is off the screen or everywhere behind something else; an object
// without a box by its middle, as Of gives it. Points with nothing else behind them on the ray
// come first, since a close-up's spot hands its press on to what lies behind it.
std::optional<glm::vec2> Pressable(const engine::Object& object, int layerMask);

// A point of the UI rectangle outside every rectangle of `covers` (drawn over it), its middle
// when that is free; none when it is off the screen or wholly covered.
std::optional<glm::vec2> Uncovered(const engine::RectTransform& rect,
                                   std::span<const engine::RectTransform* const> covers);

// What a press at the screen point reaches first among the colliders on `layerMask`.
engine::Object* FirstHit(glm::vec2 at, int layerMask);

// A point of the screen where a press reaches nothing on `layerMask`, such as the room's walls
// (where the sliding overview takes a drag), near `preferred` (shares of the screen's width
// and height); none when every point tried is taken.
std::optional<glm::vec2> Empty(glm::vec2 preferred, int layerMask);

}  // namespace ScreenPoints
