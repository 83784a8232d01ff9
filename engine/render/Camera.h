#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Ray.h"

namespace engine {

template <class T>
class ComponentType;

// A rectangle from its bottom-left corner: normalized (0-1 across the screen) for a camera's
// `rect`, in pixels for its `pixelRect()`.
struct CameraRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
};

// A perspective camera looking along its object's +z axis.
//
// Spaces and conventions:
//  - Camera space is the object's own axes without scale: +x right, +y up, +z forward, the
//    same left-handed axes as the world (see Transform). worldToCameraMatrix() maps a world
//    point there; a point in front of the camera has camera-space z > 0.
//  - projectionMatrix() is glm::perspectiveLH_NO: clip w = camera-space z, and after the
//    divide x, y and z lie in -1..1 for what is drawn, z = -1 on the near plane and +1 on the
//    far one (OpenGL's default depth range; no axis flip is needed between the two).
//  - Viewport points: x and y run 0-1 from the bottom-left to the top-right corner of the
//    camera's part of the screen, z is the camera-space depth in world units.
//  - Screen points: pixels from the bottom-left corner of the screen (y up), z as above.
//  - A point behind the camera (z < 0) is divided by a negative depth, so its viewport x and y
//    come out mirrored through the centre; a point in the camera's own plane (z = 0) is
//    treated as a hair in front of it. Neither gives NaN.
//
// Bad lens settings (a field of view outside 0-180, clip planes not 0 < near < far) are
// logged once and replaced by the defaults until they are fixed.
class Camera : public Component {
public:
    // What documents may set on it, call and wire.
    static void Describe(ComponentType<Camera>& type);

    static constexpr float defaultFieldOfView = 60.0f;
    static constexpr float defaultNearClipPlane = 0.3f;
    static constexpr float defaultFarClipPlane = 1000.0f;

    float fieldOfView = defaultFieldOfView;  // vertical, in degrees
    float nearClipPlane = defaultNearClipPlane;
    float farClipPlane = defaultFarClipPlane;
    // The part of the screen drawn into. It may reach past the screen; the part outside is
    // cut off, and viewport points span what is left.
    CameraRect rect;
    float depth = 0.0f;  // cameras draw in ascending depth
    // Candidates for main(); the game's scene camera sets it.
    bool isMainCamera = false;

    // The first camera with isMainCamera, enabled on an active object, in the order they were
    // enabled; null when there is none (or no Engine is running).
    static Camera* main();

    // Width over height: the viewport's pixel size (1 for a viewport with no area) unless set.
    float aspect() const;
    // Values that are not finite and positive are refused (logged); the aspect stays as it was.
    void SetAspect(float value);
    // Follows the viewport's pixel size again.
    void ResetAspect();
    CameraRect pixelRect() const;

    glm::mat4 projectionMatrix() const;
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 cameraToWorldMatrix() const;

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The world point at viewport (x, y) and depth z in front of the camera.
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // Starts on the near plane (what lies closer is not drawn, so it cannot be pointed at) and
    // runs away from the camera through the point.
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Lens {
        float fieldOfView;
        float aspect;
        float nearClipPlane;
        float farClipPlane;
    };
    Lens CheckedLens() const;
    glm::vec2 ViewportToScreen(const glm::vec2& viewport) const;
    glm::vec2 ScreenToViewport(const glm::vec2& screen) const;

    std::optional<float> _aspect;  // empty: follow the viewport
    mutable bool lensReported = false;
};

}  // namespace engine
