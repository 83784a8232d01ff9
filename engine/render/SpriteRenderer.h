#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class ComponentType;

struct Picture;

// Draws the sprite of `sprite` (its rect, placed by its pivot, pixelsPerUnit pixels to a world
// unit) on its object's xy plane, facing -z, tinted by `colour`, unlit and see-through where
// the picture is. Drawn on both sides; flips mirror it about its pivot.
class SpriteRenderer : public Component {
public:
    // What documents may set on it, call and wire.
    static void Describe(ComponentType<SpriteRenderer>& type);

    std::shared_ptr<const Picture> sprite;
    glm::vec4 colour{1.0f};
    bool flipX = false;
    bool flipY = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
