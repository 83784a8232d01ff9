/*
 * Turns things in the world or on a canvas into screen pixels. The Of functions reduce a thing to
 * one world point and project it, and Reachable then rejects what is behind the camera or off the
 * screen. Pressable, Uncovered and Empty each search a small grid of points, starting from the
 * preferred one: Pressable and Empty test a point by raycast, Uncovered against projected
 * rectangles. A result holds only for the current view, so it has to be asked for again once the
 * camera or the page has moved.
 */
#include "game/shift/autoplay/ScreenPoints.h"

#include <algorithm>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace ScreenPoints {
namespace {

// In front of the camera and inside the screen: a finger can reach it.
std::optional<glm::vec2> Reachable(glm::vec3 screen) {
    const glm::vec2 at{screen.x, screen.y};
    // z is the depth in front of the camera; written as a negated test, it also refuses a NaN. The
    // far edges are exclusive: on a screen 1920 wide, x = 1919 passes and x = 1920 does not.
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

// `hit` is the object or lies below it.
bool Within(const engine::Object* hit, const engine::Object& object) {
    // Walks up from the hit, because the collider a ray meets may sit on a child of the object.
    for (; hit != nullptr; hit = hit->parent()) {
        if (hit == &object) {
            return true;
        }
    }
    return false;
}

// A world point of a UI rectangle on the screen: an overlay's world x, y are screen pixels; a
// world canvas is seen through its camera.
std::optional<glm::vec2> OnScreen(const engine::RectTransform& rect, glm::vec3 world) {
    const engine::Canvas* canvas = rect.canvas();
    if (canvas == nullptr || canvas->renderMode == engine::RenderMode::ScreenSpaceOverlay) {
        // An overlay has no depth to test, so 1.0 is passed to satisfy Reachable's check for being
        // in front.
        return Reachable({world.x, world.y, 1.0f});
    }
    return Through(canvas->eventCamera(), world);
}

}  // namespace

std::optional<glm::vec2> Of(glm::vec3 world) {
    return Through(engine::Camera::main(), world);
}

std::optional<glm::vec2> Of(const engine::RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    // Corners 0 and 2 are diagonal, so their mean is the middle even when the rectangle is turned.
    return OnScreen(rect, (corners[0] + corners[2]) * 0.5f);
}

std::optional<glm::vec2> Of(const engine::Object& object) {
    if (const auto* rect = object.GetComponent<engine::RectTransform>()) {
        return Of(*rect);
    }
    if (const auto* box = object.GetComponent<engine::BoxCollider>()) {
        // The box's centre is in the object's own space and need not match its position, so it has
        // to be transformed before it is projected.
        return Of(object.transform.TransformPoint(box->center()));
    }
    return Of(object.transform.position());
}

engine::Object* FirstHit(glm::vec2 at, int layerMask) {
    const engine::Camera* camera = engine::Camera::main();
    engine::RaycastHit hit;
    if (camera == nullptr || !engine::Physics::Raycast(camera->ScreenPointToRay(at), hit,
                                                       engine::Physics::Infinity, layerMask)) {
        return nullptr;
    }
    return hit.object.Get();
}

std::optional<glm::vec2> Pressable(const engine::Object& object, int layerMask) {
    const auto* box = object.GetComponent<engine::BoxCollider>();
    const engine::Camera* camera = engine::Camera::main();
    if (box == nullptr || camera == nullptr) {
        return Of(object);
    }
    // A press the object hands on (a close-up's spot does) goes to what lies behind it along
    // the ray: a point with nothing else behind is best, then one where the object is first.
    // The middle first, then points towards the box's corners and edges.
    constexpr float spread = 0.35f;
    // Zero comes first, so the middle is the first of the 27 points tried. The box's faces lie at
    // 0.5 of its size from the centre, so 0.35 keeps each point inside.
    constexpr float steps[] = {0.0f, -spread, spread};
    std::optional<glm::vec2> first;
    // Kept from look to look, so that aiming allocates nothing once it has grown; it holds
    // nothing between calls.
    static std::vector<engine::RaycastHit> hits;
    for (const float x : steps) {
        for (const float y : steps) {
            for (const float z : steps) {
                const glm::vec3 local = box->center() + box->size() * glm::vec3{x, y, z};
                const auto at = Of(object.transform.TransformPoint(local));
                if (!at) {
                    continue;
                }
                // The point is on the screen, but something else would take the press there.
                if (!Within(FirstHit(*at, layerMask), object)) {
                    continue;
                }
                engine::Physics::RaycastAll(camera->ScreenPointToRay(*at), hits,
                                            engine::Physics::Infinity, layerMask);
                // `hits` includes the object's own colliders, so the test is that nothing but the
                // object and its children lies on the ray. Such a point ends the search at once,
                // even if an earlier one is already kept in `first`.
                if (std::all_of(hits.begin(), hits.end(), [&](const engine::RaycastHit& hit) {
                        return Within(hit.object.Get(), object);
                    })) {
                    return at;
                }
                // Keeps the earliest usable point as the fallback. If the middle has a table
                // behind it and no later point is clear, the middle is returned.
                first = first ? first : at;
            }
        }
    }
    return first;
}

std::optional<glm::vec2> Uncovered(const engine::RectTransform& rect,
                                   std::span<const engine::RectTransform* const> covers) {
    const auto corners = rect.GetWorldCorners();
    // Compares in screen pixels, since the rectangle and its covers may be on different canvases.
    // A cover counts as the upright box between two opposite corners, edges included; min and max
    // allow the corners to come in either order.
    const auto covered = [&](glm::vec2 at) {
        return std::any_of(covers.begin(), covers.end(), [&](const engine::RectTransform* cover) {
            const auto a = cover->GetWorldCorners();
            const auto from = OnScreen(*cover, a[0]);
            const auto to = OnScreen(*cover, a[2]);
            return from && to && at.x >= std::min(from->x, to->x) &&
                   at.x <= std::max(from->x, to->x) && at.y >= std::min(from->y, to->y) &&
                   at.y <= std::max(from->y, to->y);
        });
    };
    constexpr float steps[] = {0.5f, 0.2f, 0.8f};
    for (const float u : steps) {
        for (const float v : steps) {
            // Steps along the two edges that meet at corner 0, so the point stays on the rectangle
            // however it is turned: u = v = 0.5 is the middle, u = 0.2 with v = 0.8 lies near
            // corner 1.
            const glm::vec3 world =
                corners[0] + (corners[3] - corners[0]) * u + (corners[1] - corners[0]) * v;
            const auto at = OnScreen(rect, world);
            if (at && !covered(*at)) {
                return at;
            }
        }
    }
    return std::nullopt;
}

std::optional<glm::vec2> Empty(glm::vec2 preferred, int layerMask) {
    const engine::Camera* camera = engine::Camera::main();
    // FirstHit also gives null when there is no camera, which would pass for an empty point below,
    // so this must be ruled out first.
    if (camera == nullptr) {
        return std::nullopt;
    }
    const glm::vec2 screen{static_cast<float>(engine::Screen::width()),
                           static_cast<float>(engine::Screen::height())};
    // The height is the outer loop, so the search goes sideways before it leaves the preferred
    // height. From {0.5, 0.8} it tries x = 0.5, 0.4, 0.6, 0.3, 0.7 and 0.2 at height 0.8, then
    // starts again at 0.7.
    constexpr float offsets[] = {0.0f, -0.1f, 0.1f, -0.2f, 0.2f, -0.3f};
    for (const float dy : offsets) {
        for (const float dx : offsets) {
            // Keeps the point at least 5% of the screen from each edge: a height of 0.8 + 0.2
            // becomes 0.95.
            const glm::vec2 share = glm::clamp(preferred + glm::vec2{dx, dy}, 0.05f, 0.95f);
            if (FirstHit(share * screen, layerMask) == nullptr) {
                return share * screen;
            }
        }
    }
    return std::nullopt;
}

}  // namespace ScreenPoints
