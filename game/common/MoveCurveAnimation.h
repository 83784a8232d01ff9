#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/util/AnimationCurve.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

// Slides its object from where it stood to `targetPos` along `curve`, as a pure function of the
// clock and `startTime`: replaying the slide only means resetting the start time.
class MoveCurveAnimation : public engine::Component {
public:
    static void Describe(engine::ComponentType<MoveCurveAnimation>& type);

    glm::vec2 targetPos{0.0f};
    // Duration of the slide in seconds.
    float time = 1.0f;
    // Progress (0-1) to blend factor; not clamped, so it may overshoot.
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // `targetPos` is an offset from the start rather than a place.
    bool relative = false;
    // Slide vertically only: x stays where it starts.
    bool clampX = false;
    // Work in the parent's space rather than the world's.
    bool local = false;
    // Real time, for slides that must run while the game is paused.
    bool unscaledTime = false;
    // Configured as a delay in seconds; from the first activation on it holds the absolute start.
    float startTime = 0.0f;
    // Turn the object's sprite to face the way it slides: as it stood at the first activation
    // while the slide goes up the curve, mirrored while it comes back.
    bool flipX = false;
    // Switch off after the slide, landing exactly on its end.
    bool disableOnEnd = false;

    // Takes the current position as the new start and shows the end state until ResetTime.
    void ResetPosData();
    // Starts the slide now.
    void ResetTime();

protected:
    void Start() override;
    // Late, so it wins over anything else that moved the object this frame.
    void LateUpdate() override;

private:
    float Clock() const;
    glm::vec3 CurrentPos() const;
    void ComputePosData();

    // The sprite renderer on the object at its first activation, if any.
    engine::Ref<engine::SpriteRenderer> spriteRend;
    glm::vec3 startPos{0.0f};
    glm::vec3 tPos{0.0f};
    bool intialFlip = false;
    float previousEvalulation = 0.0f;
    bool timeReset = false;
};
