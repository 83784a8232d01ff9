#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class ComponentType;

// The scene's sun: while enabled, the renderer's one light shines along this object's forward
// direction in `colour`, over `ambient`. The renderer keeps the last values set, so a scene
// without one is lit as the scene before it was.
class DirectionalLight : public Component {
public:
    static void Describe(ComponentType<DirectionalLight>& type);

    glm::vec3 colour{0.52f, 0.48f, 0.42f};
    glm::vec3 ambient{0.55f, 0.54f, 0.53f};

protected:
    void OnEnable() override;
};

}  // namespace engine
