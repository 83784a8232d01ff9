#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

// Sets the bool parameters of the animation player on its object, for event wiring: both
// setters bind as configured listeners of an engine::Event<std::string>, or through
// AddConfiguredCall with a fixed name.
class AnimatorHelper : public engine::Component {
public:
    void SetBoolToTrue(std::string name);
    void SetBoolToFalse(std::string name);

protected:
    void Awake() override;

private:
    void Set(const std::string& name, bool value);

    engine::Ref<engine::Animator> animator;
    // Without an animator the error is logged on the first call only.
    bool reportedMissing = false;
};
