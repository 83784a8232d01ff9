#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/camera/CameraController.h"

namespace engine {
template <class T>
class ComponentType;
class Object;
}  // namespace engine

class CutSceneTarget;

// A scripted camera flight through a list of CutSceneTarget poses, started when the component
// starts. While it runs, pointer input is ignored and no other controller can take the camera;
// at its end the overview takes over.
class CutSceneCamera : public engine::Component, public CameraController {
public:
    static void Describe(engine::ComponentType<CutSceneCamera>& type);

    // Process-wide: true from the start of a flight until its end or its camera is destroyed.
    static bool inCutscene;

    // The flight's targets in order. Left empty, they are the CutSceneTargets of
    // cutScenePointsParent's children, in child order, taken when the flight starts.
    std::vector<engine::Ref<CutSceneTarget>> cutScenePoints;
    engine::Ref<engine::Object> cutScenePointsParent;
    // The current target's index.
    int nextIndex = 0;
    // The pose handed to the camera manager.
    glm::vec3 targetPosition{0.0f};
    glm::vec3 targetForward{0.0f, 0.0f, 1.0f};
    // The pose the current leg starts from.
    glm::vec3 startPos{0.0f};
    glm::vec3 startForward{0.0f, 0.0f, 1.0f};

    // The target being flown to or stayed at; none past the end (or when it was destroyed).
    CutSceneTarget* currentTarget() const;
    // The one before it; none at the first.
    CutSceneTarget* previousTarget() const;

    glm::vec3 CameraTargetPos() override { return targetPosition; }
    glm::vec3 CameraTargetForward() override { return targetForward; }
    void CameraReleased() override {}
    bool SmoothMovement() override { return true; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    CutSceneTarget* TargetAt(int index) const;
    // Starts the leg to the current target, or ends the flight past the last one.
    void StartTarget();
    void EndFlight();

    // This camera's flight set inCutscene and has not ended.
    bool flying = false;
};
