#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/util/AnimationCurve.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

// One pose of a cut-scene flight: the object's placed position and forward direction. During
// its leg the object itself flies from the previous pose to its placed one, and the cut-scene
// camera follows it.
class CutSceneTarget : public engine::Component {
public:
    static void Describe(engine::ComponentType<CutSceneTarget>& type);

    // Seconds to fly in.
    float timeToPoint = 1.0f;
    // Seconds to stay.
    float timeAtPoint = 2.0f;
    // Whenever this target's leg starts.
    engine::Event<> onStart;
    // The first frame after arrival; once in the life of the scene.
    engine::Event<> onArrive;
    // Once the stay is over; once in the life of the scene.
    engine::Event<> onEnd;
    // Share of the flight (0-1) to share of the blend.
    engine::AnimationCurve movementCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // Game seconds since the leg started; it counts all the time.
    float timeAlong = 0.0f;
    // The placed pose.
    glm::vec3 startPosition{0.0f};
    glm::vec3 startForward{0.0f, 0.0f, 1.0f};

    // The leg to this target starts now.
    void CutSceneStart();
    // Places the object along the flight from the previous pose, or on its placed pose once
    // arrived, and runs onArrive and onEnd when their time comes.
    void UpdateTransform(glm::vec3 previousStartPosition, glm::vec3 previousForwardPosition);
    // The stay is over.
    bool IsOver() const;

protected:
    void Awake() override;
    void Update() override;

private:
    void Place(const glm::vec3& position, const glm::vec3& forward);

    bool arrived = false;
    bool ended = false;
};
