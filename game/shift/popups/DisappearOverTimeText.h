#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
template <class T>
class ComponentType;
class TextMesh;
}  // namespace engine

// Fades its 3D label out from the colour it has when it first runs, in game time, and removes
// its object at the end when asked to.
class DisappearOverTimeText : public engine::Component {
public:
    // What documents may set on it.
    static void Describe(engine::ComponentType<DisappearOverTimeText>& type);

    float timeToDissapear = 1.0f;  // seconds; 0 or less: gone at once
    bool destroyOnEnd = false;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{0.0f};
    float dissapearAlong = 0.0f;  // 0 to past 1
    engine::Ref<engine::TextMesh> text;

protected:
    void Start() override;
    void Update() override;
};
