/*
 * Maps points between world space, a camera's viewport (0 to 1 across its rect) and screen pixels,
 * and finds the main camera. Enabling and disabling a camera keeps a per-Engine list up to date,
 * and main() searches that list. The conversions start from the object's transform, the lens
 * fields and the Screen size, read anew on each call, so nothing has to be refreshed after a
 * change. Screen conversions go through the viewport ones, and a point's z carries its depth along
 * the camera's forward axis in both.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/render/Screen.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// The enabled cameras of one Engine, in the order they were enabled.
struct CameraRegistry : EngineService {
    explicit CameraRegistry(Engine&) {}
    std::vector<Ref<Camera>> enabled;
};

// A depth nearer zero than this divides as this one (a hair in front), so the result is finite.
constexpr float minimumDepth = 1e-6f;

bool FinitePositive(float value) {
    return std::isfinite(value) && value > 0.0f;
}

}  // namespace

// With several main cameras enabled, the one enabled first wins. Disabling and enabling it again
// moves it to the end of the list, so another may take over. Null without a current Engine or an
// enabled main camera.
Camera* Camera::main() {
    if (!Engine::HasCurrent()) {
        return nullptr;
    }
    for (const Ref<Camera>& camera : Engine::Current().Service<CameraRegistry>().enabled) {
        if (Camera* c = camera.Get(); c != nullptr && c->isMainCamera) {
            return c;
        }
    }
    return nullptr;
}

void Camera::OnEnable() {
    Engine::Current().Service<CameraRegistry>().enabled.emplace_back(this);
}

void Camera::OnDisable() {
    std::erase(Engine::Current().Service<CameraRegistry>().enabled, Ref<Camera>(this));
}

// A value from SetAspect wins until ResetAspect; otherwise the shape of pixelRect() decides. A
// rect without area gives 1, which keeps the projection from dividing by zero.
float Camera::aspect() const {
    if (_aspect) {
        return *_aspect;
    }
    const CameraRect pixels = pixelRect();
    return pixels.width > 0.0f && pixels.height > 0.0f ? pixels.width / pixels.height : 1.0f;
}

void Camera::SetAspect(float value) {
    if (!FinitePositive(value)) {
        Log::Error("Camera '" + object().name + "': aspect " + std::to_string(value) +
                   " is not a positive number; keeping " + std::to_string(aspect()));
        return;
    }
    _aspect = value;
}

void Camera::ResetAspect() {
    _aspect.reset();
}

// Clamps the edges, not the size, so a rect hanging off the screen loses only the part outside: x
// -0.25 with width 1 on a 1000 pixel wide screen gives left 0 and width 750. A negative width or
// height ends as 0.
CameraRect Camera::pixelRect() const {
    const auto screenWidth = static_cast<float>(Screen::width());
    const auto screenHeight = static_cast<float>(Screen::height());
    const float left = std::clamp(rect.x, 0.0f, 1.0f);
    const float right = std::clamp(rect.x + rect.width, 0.0f, 1.0f);
    const float bottom = std::clamp(rect.y, 0.0f, 1.0f);
    const float top = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return CameraRect{left * screenWidth, bottom * screenHeight,
                      std::max(0.0f, right - left) * screenWidth,
                      std::max(0.0f, top - bottom) * screenHeight};
}

// Replaces bad values in the returned copy only; the fields keep what was set.
Camera::Lens Camera::CheckedLens() const {
    Lens lens{fieldOfView, aspect(), nearClipPlane, farClipPlane};
    const bool fovValid = std::isfinite(fieldOfView) && fieldOfView > 0.0f && fieldOfView < 180.0f;
    const bool clipValid = FinitePositive(nearClipPlane) && std::isfinite(farClipPlane) &&
                           farClipPlane > nearClipPlane;
    if (!fovValid) {
        lens.fieldOfView = defaultFieldOfView;
    }
    // The planes are replaced as a pair, since one default beside one custom value could still
    // break near < far.
    if (!clipValid) {
        lens.nearClipPlane = defaultNearClipPlane;
        lens.farClipPlane = defaultFarClipPlane;
    }
    const bool valid = fovValid && clipValid;
    if (!valid && !lensReported) {
        Log::Error("Camera '" + object().name + "': fieldOfView " + std::to_string(fieldOfView) +
                   " must lie between 0 and 180 and the clip planes (" +
                   std::to_string(nearClipPlane) + ", " + std::to_string(farClipPlane) +
                   ") must satisfy 0 < near < far; drawing with the defaults until fixed");
    }
    // Remembers the bad state so that a lens used many times per frame logs once; a valid lens
    // rearms the message.
    lensReported = !valid;
    return lens;
}

glm::mat4 Camera::projectionMatrix() const {
    const Lens lens = CheckedLens();
    return glm::perspectiveLH_NO(glm::radians(lens.fieldOfView), lens.aspect, lens.nearClipPlane,
                                 lens.farClipPlane);
}

glm::mat4 Camera::cameraToWorldMatrix() const {
    // Rotation and position only: a scaled camera object must not stretch what it sees.
    glm::mat4 m = glm::mat4_cast(glm::normalize(object().transform.rotation()));
    m[3] = glm::vec4(object().transform.position(), 1.0f);
    return m;
}

// Inverts cameraToWorldMatrix() without a general matrix inverse: the conjugate of a unit
// quaternion is its inverse, hence the normalize, and the position is negated and turned by it.
glm::mat4 Camera::worldToCameraMatrix() const {
    const glm::quat inverseRotation = glm::conjugate(glm::normalize(object().transform.rotation()));
    glm::mat4 m = glm::mat4_cast(inverseRotation);
    m[3] = glm::vec4(inverseRotation * -object().transform.position(), 1.0f);
    return m;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 clip = projectionMatrix() * worldToCameraMatrix() * glm::vec4(world, 1.0f);
    // In this left-handed perspective, clip w is the camera-space z: positive in front, negative
    // behind. A point behind is divided by a negative depth and comes out mirrored, so callers
    // must check z before using x and y.
    const float depth = clip.w;
    const float divisor = std::abs(depth) < minimumDepth ? minimumDepth : depth;
    const glm::vec2 ndc = glm::vec2(clip) / divisor;
    return {ndc * 0.5f + 0.5f, depth};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 viewport = WorldToViewportPoint(world);
    return {ViewportToScreen(viewport), viewport.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    // Undoes the projection's x and y scale; depth is camera-space z already.
    const glm::mat4 projection = projectionMatrix();
    const glm::vec2 ndc = glm::vec2(viewport) * 2.0f - 1.0f;
    // With a 90 degree field of view and aspect 1 both scales are 1, so viewport (1, 0.5) at depth
    // 10 becomes ndc (1, 0) and local (10, 0, 10).
    const glm::vec3 local(ndc.x * viewport.z / projection[0][0],
                          ndc.y * viewport.z / projection[1][1], viewport.z);
    return glm::vec3(cameraToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint({ScreenToViewport(screen), screen.z});
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    // The checked near plane is above zero, so the point differs from the camera's position and
    // the ray gets a direction.
    const glm::vec3 onNearPlane = ViewportToWorldPoint({viewport, CheckedLens().nearClipPlane});
    return Ray(onNearPlane, onNearPlane - object().transform.position());
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    return ViewportPointToRay(ScreenToViewport(screen));
}

// Not clamped: viewport values outside 0 to 1 land outside the camera's pixels, and
// ScreenToViewport() takes them back.
glm::vec2 Camera::ViewportToScreen(const glm::vec2& viewport) const {
    const CameraRect pixels = pixelRect();
    return {pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height};
}

glm::vec2 Camera::ScreenToViewport(const glm::vec2& screen) const {
    // A viewport with no area takes every screen point to its centre.
    const CameraRect pixels = pixelRect();
    return {pixels.width > 0.0f ? (screen.x - pixels.x) / pixels.width : 0.5f,
            pixels.height > 0.0f ? (screen.y - pixels.y) / pixels.height : 0.5f};
}

namespace {

void DescribeRect(FieldTableBuilder<CameraRect>& rect) {
    rect.Field("x", &CameraRect::x)
        .Field("y", &CameraRect::y)
        .Field("width", &CameraRect::width)
        .Field("height", &CameraRect::height);
}

}  // namespace

// The lens fields are written unchecked, as CheckedLens() tests them on use; aspect goes through
// its setter, which rejects bad values at once.
void Camera::Describe(ComponentType<Camera>& type) {
    type.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Struct("rect", &Camera::rect, &DescribeRect)
        .Field("depth", &Camera::depth)
        .Field("isMainCamera", &Camera::isMainCamera)
        .Setter("aspect", &Camera::SetAspect);
}

}  // namespace engine
