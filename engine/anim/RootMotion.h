#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class Animator;

// One frame's movement of a character's root, in its object's parent space: moving it means
// localPosition += deltaPosition and localRotation = deltaRotation * localRotation.
struct RootMotion {
    glm::vec3 deltaPosition{0.0f};
    glm::quat deltaRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// A component that takes an Animator's root motion over, on the animator's own object. While
// it is there and enabled, the animator hands it every step's motion (identity when no root
// track plays) instead of moving the object.
class RootMotionReceiver : public Component {
protected:
    virtual void OnAnimatorMove(const RootMotion& motion) = 0;

private:
    friend class Animator;
};

}  // namespace engine
