/*
 * Forwards named switches to the animator that Awake finds on the same object. Both setters meet
 * in Set, which handles a missing animator.
 */
#include "game/common/AnimatorHelper.h"

#include "engine/core/Object.h"
#include "engine/util/Log.h"

void AnimatorHelper::Awake() {
    animator = engine::Ref(object().GetComponent<engine::Animator>());
}

void AnimatorHelper::SetBoolToTrue(std::string name) {
    Set(name, true);
}

void AnimatorHelper::SetBoolToFalse(std::string name) {
    Set(name, false);
}

void AnimatorHelper::Set(const std::string& name, bool value) {
    // The handle is checked on every call, so a missing animator costs only the call.
    if (engine::Animator* a = animator.Get()) {
        a->SetBool(name, value);
        return;
    }
    if (!reportedMissing) {
        reportedMissing = true;
        engine::Log::Error("AnimatorHelper on \"" + object().name +
                           "\" has no animator on its object; \"" + name + "\" stays unset");
    }
}
