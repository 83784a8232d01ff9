#pragma once

#include "engine/anim/Animator.h"
#include "engine/anim/RootMotion.h"
#include "engine/core/Handle.h"

// Takes the root motion of the animation player on its object and drops it: each step the
// object is eased back towards its parent's origin and orientation instead, by the step's share
// (lerp and slerp with factor deltaTime), so a character stays where its parent puts it.
class RootMotionManager : public engine::RootMotionReceiver {
protected:
    void Awake() override;
    void OnAnimatorMove(const engine::RootMotion& motion) override;

private:
    // Only looked for, so that a manager nothing will ever call is reported.
    engine::Ref<engine::Animator> animator;
};
