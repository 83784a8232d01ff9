#include "game/common/MoveCurveAnimation.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "game/common/GameMath.h"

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
    startTime += Clock();
}

void MoveCurveAnimation::LateUpdate() {
    float t = (Clock() - startTime) / time;
    if (disableOnEnd && t > 1.0f) {
        SetEnabled(false);
        t = 1.0f;
    }
    const float e = curve.Evaluate(t);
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
    startTime = -GameMath::microInfinity;
    ComputePosData();
}

void MoveCurveAnimation::ResetTime() {
    startTime = Clock();
}
