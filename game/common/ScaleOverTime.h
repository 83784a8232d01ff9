#pragma once

#include "engine/core/Component.h"
#include "engine/util/AnimationCurve.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

// Scales its object uniformly along a curve of time: scale = curve(normalizedTime) * scaleMulti
// + scaleOffset. The state is only a start time, so restarting or seeking is a change of
// timeOfStart.
class ScaleOverTime : public engine::Component {
public:
    // What documents may set on it and call.
    static void Describe(engine::ComponentType<ScaleOverTime>& type);

    engine::AnimationCurve animationCurve;
    float speedMulti = 1.0f;  // curve units per second
    float scaleMulti = 1.0f;
    float scaleOffset = 0.0f;
    bool unscaledTime = false;  // real time: keeps playing while the game is paused
    bool resetOnEnable = false;
    // Kept in double, like the engine's clocks: in float, seeking after a long session would
    // not read back what was written.
    double timeOfStart = 0.0;

    // The clock the curve runs on: unscaled time or game time.
    double time() const;
    float normalizedTime() const;
    // Seeks so that normalizedTime reads `value` now, and applies that scale at once.
    void SetNormalizedTime(float value);
    // Plays again from the start of the curve.
    void Reset();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void Apply();
};
