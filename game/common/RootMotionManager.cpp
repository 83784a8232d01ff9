/*
 * Handles the animator's root motion callback by ignoring the motion and easing the object's local
 * position and rotation towards zero and identity.
 */
#include "game/common/RootMotionManager.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/util/Log.h"
#include "game/common/GameMath.h"

void RootMotionManager::Awake() {
    animator = engine::Ref(object().GetComponent<engine::Animator>());
    if (!animator) {
        engine::Log::Error("RootMotionManager on \"" + object().name +
                           "\" has no animator on its object; nothing eases it back");
    }
}

void RootMotionManager::OnAnimatorMove(const engine::RootMotion& /*motion*/) {
    // Clamped: a fast-forwarded game must not overshoot the origin.
    const float share = GameMath::Clamp01(engine::Time::deltaTime());
    // A step of 0.02 s removes 2% of what remains, so the object closes in gradually; a step of
    // one second or more lands exactly.
    engine::Transform& t = object().transform;
    t.SetLocalPosition(glm::mix(t.localPosition(), glm::vec3(0.0f), share));
    t.SetLocalRotation(glm::slerp(t.localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), share));
}
