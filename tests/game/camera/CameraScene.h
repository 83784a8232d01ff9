#pragma once

#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/Collider.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraTableZoom.h"
#include "game/camera/PlayerSliding.h"
#include "game/camera/ZoomSpot.h"
#include "game/input/LayerMasks.h"
#include "game/input/TouchScene.h"

namespace cameratest {

// A controller with a pose of the test's choosing that counts its releases.
class PoseController : public engine::Component, public CameraController {
public:
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    bool smooth = true;
    int releases = 0;

    glm::vec3 CameraTargetPos() override { return position; }
    glm::vec3 CameraTargetForward() override { return forward; }
    void CameraReleased() override { ++releases; }
    bool SmoothMovement() override { return smooth; }
};

// The restaurant's camera rig on the touch scene's main camera (at the origin, looking down
// +z): the manager, the sliding overview and the close-up, with pointer input through the
// engine's real input path.
class CameraScene : public touchtest::TouchScene {
protected:
    CameraScene() {
        engine::Object& rig = camera->object();
        manager = rig.AddComponent<CameraManager>();
        sliding = rig.AddComponent<PlayerSliding>();
        zoom = rig.AddComponent<CameraTableZoom>();
    }

    engine::Transform& cameraTransform() const { return camera->object().transform; }

    // Where the camera shows a world point now, in screen pixels.
    glm::vec2 ScreenOf(glm::vec3 world) const {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    // A finger down and up at a point, a frame each.
    void Tap(glm::vec2 at) {
        Down(0, at);
        Step();
        Up(0, at);
        Step();
    }

    static void Key(engine::Key key) { Queue(engine::InputEvent::KeyPress(key)); }

    // A zoom spot on a unit box on the clickable-control layer, with its own camera pose.
    ZoomSpot& Spot(const std::string& name, glm::vec3 at, glm::vec3 pose, glm::vec3 look) {
        engine::Object& box = engine.CreateObject(name);
        box.SetLayer(LayerMasks::guiLayerIndex);
        box.transform.SetPosition(at);
        box.AddComponent<engine::BoxCollider>();
        engine::Object& point = engine.CreateObject(name + "Pose");
        point.transform.SetPosition(pose);
        point.transform.LookAt(pose + look);
        auto* spot = box.AddComponent<ZoomSpot>();
        spot->zoomPointOverride = point.ref();
        return *spot;
    }

    // Frames until every easing begun so far has ended.
    void Settle() { Step(static_cast<int>(CameraManager::maxTransitionTime / dt) + 2); }

    CameraManager* manager = nullptr;
    PlayerSliding* sliding = nullptr;
    CameraTableZoom* zoom = nullptr;
};

}  // namespace cameratest
