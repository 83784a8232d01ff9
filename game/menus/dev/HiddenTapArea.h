#pragma once

#include "engine/ui/Graphic.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

// A graphic that pointers hit but that draws nothing: the place of a control that must not be
// seen, at no cost to the frame (a canvas with nothing else to draw adds no draw call).
class HiddenTapArea : public engine::Graphic {
public:
    // What documents may set on it.
    static void Describe(engine::ComponentType<HiddenTapArea>& type);

    void PopulateMesh(engine::GraphicMesh& mesh) override;
};
