/*
 * Derives the object's scale from the time passed since timeOfStart. Reset and SetNormalizedTime
 * move that start and apply the result at once, while Update re-applies it every frame, so a scale
 * set by other code does not last.
 */
#include "game/common/ScaleOverTime.h"

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"

double ScaleOverTime::time() const {
    const auto& clock = engine::Engine::Current().clock();
    return unscaledTime ? clock.unscaledTime : clock.time;
}

float ScaleOverTime::normalizedTime() const {
    // Subtracted in double and narrowed last, so a long-running clock does not cost precision.
    return static_cast<float>((time() - timeOfStart) * static_cast<double>(speedMulti));
}

void ScaleOverTime::SetNormalizedTime(float value) {
    // The inverse of normalizedTime: with speedMulti 2, a value of 0.5 puts the start 0.25 s back.
    // speedMulti must not be zero here.
    timeOfStart = time() - static_cast<double>(value) / static_cast<double>(speedMulti);
    Apply();
}

void ScaleOverTime::Reset() {
    timeOfStart = time();
    Apply();
}

void ScaleOverTime::Awake() {
    Reset();
}

void ScaleOverTime::OnEnable() {
    if (resetOnEnable) {
        Reset();
    }
}

// Restarts the curve set going in Awake, so a seek made before Start is lost.
void ScaleOverTime::Start() {
    Reset();
}

void ScaleOverTime::Update() {
    Apply();
}

void ScaleOverTime::Apply() {
    const float scale = animationCurve.Evaluate(normalizedTime()) * scaleMulti + scaleOffset;
    object().transform.SetLocalScale(glm::vec3(scale));
}

void ScaleOverTime::Describe(engine::ComponentType<ScaleOverTime>& type) {
    type.Field("animationCurve", &ScaleOverTime::animationCurve)
        .Field("speedMulti", &ScaleOverTime::speedMulti)
        .Field("scaleMulti", &ScaleOverTime::scaleMulti)
        .Field("scaleOffset", &ScaleOverTime::scaleOffset)
        .Field("unscaledTime", &ScaleOverTime::unscaledTime)
        .Field("resetOnEnable", &ScaleOverTime::resetOnEnable);
    type.Method("Reset", &ScaleOverTime::Reset);
}
