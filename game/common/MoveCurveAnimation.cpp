/*
 * Slides an object from its starting position to a target, with a curve turning elapsed time into
 * progress. Start fixes both end points and the start time, and LateUpdate rewrites the position
 * from them. To play again from the object's present place, call ResetPosData first and ResetTime
 * after it, since the former overwrites the start time.
 */
#include "game/common/MoveCurveAnimation.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"
#include "game/common/GameMath.h"

// A start time is only comparable with the clock it was read from, so unscaledTime must not change
// during a slide.
float MoveCurveAnimation::Clock() const {
    // The fixed-step clock moves in 0.02 s steps, not with every frame.
    return unscaledTime ? engine::Time::unscaledTime() : engine::Time::fixedTime();
}

glm::vec3 MoveCurveAnimation::CurrentPos() const {
    const engine::Transform& t = object().transform;
    return local ? t.localPosition() : t.position();
}

void MoveCurveAnimation::ComputePosData() {
    startPos = CurrentPos();
    tPos = glm::vec3(targetPos.x, targetPos.y, 0.0f);
    if (clampX) {
        tPos.x = startPos.x;
    }
    if (relative) {
        tPos += CurrentPos();
    }
    tPos.z = startPos.z;
}

void MoveCurveAnimation::Start() {
    spriteRend =
        engine::Ref<engine::SpriteRenderer>(object().GetComponent<engine::SpriteRenderer>());
    if (flipX && spriteRend) {
        intialFlip = spriteRend->flipX;
    }
    ComputePosData();
    // A slide started before the first activation keeps its start.
    if (!timeReset) {
        // The value set beforehand acts as a delay: 0.5 at clock 10 starts the slide at 10.5.
        startTime += Clock();
    }
}

void MoveCurveAnimation::LateUpdate() {
    float t = (Clock() - startTime) / time;
    if (disableOnEnd && t > 1.0f) {
        // There is no return here: this last pass still places the object at the curve's value for
        // t = 1.
        SetEnabled(false);
        t = 1.0f;
    }
    const float e = curve.Evaluate(t);
    // A rising value shows the initial facing, a falling one the opposite; an unchanged value
    // keeps the last.
    if (flipX && e != previousEvalulation) {
        if (engine::SpriteRenderer* sprite = spriteRend.Get()) {
            sprite->flipX = e > previousEvalulation ? intialFlip : !intialFlip;
        }
    }
    const glm::vec3 p(startPos.x + (tPos.x - startPos.x) * e,
                      startPos.y + (tPos.y - startPos.y) * e, tPos.z);
    if (local) {
        object().transform.SetLocalPosition(p);
    } else {
        object().transform.SetPosition(p);
    }
    previousEvalulation = e;
}

void MoveCurveAnimation::ResetPosData() {
    // Puts the start far in the past: with time = 2 at clock 10, t is 500004.5, so the slide
    // counts as over until ResetTime.
    startTime = -GameMath::microInfinity;
    ComputePosData();
}

void MoveCurveAnimation::ResetTime() {
    startTime = Clock();
    timeReset = true;
}

void MoveCurveAnimation::Describe(engine::ComponentType<MoveCurveAnimation>& type) {
    type.Field("targetPos", &MoveCurveAnimation::targetPos)
        .Field("time", &MoveCurveAnimation::time)
        .Field("curve", &MoveCurveAnimation::curve)
        .Field("relative", &MoveCurveAnimation::relative)
        .Field("clampX", &MoveCurveAnimation::clampX)
        .Field("local", &MoveCurveAnimation::local)
        .Field("unscaledTime", &MoveCurveAnimation::unscaledTime)
        .Field("startTime", &MoveCurveAnimation::startTime)
        .Field("flipX", &MoveCurveAnimation::flipX)
        .Field("disableOnEnd", &MoveCurveAnimation::disableOnEnd);
}
