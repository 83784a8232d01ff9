#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class ComponentType;

class GraphicMesh;
class RectTransform;

// Something a Canvas draws over its object's RectTransform (one graphic per object). The
// canvas draws enabled graphics of active objects in hierarchy order, a child over its parent
// and a later sibling over an earlier one, and hit-tests the same ones in the reverse order.
class Graphic : public Component {
public:
    // What documents may set on it, call and wire.
    static void Describe(ComponentType<Graphic>& type);

    // Channels 0-1; the drawn colour is colour × tint.
    glm::vec4 colour{1.0f};
    // Set by controls that show their state through the graphic (a button's pressed or greyed
    // look); 1 when nothing does.
    glm::vec4 tint{1.0f};
    // Whether pointers hit it; false lets them through to what lies below.
    bool raycastTarget = true;

    RectTransform* rectTransform() const;

    // Appends the graphic's triangles, in its local space, for the canvas's draw list.
    virtual void PopulateMesh(GraphicMesh& mesh) = 0;
    // Called instead of PopulateMesh while a mask clips the graphic out whole: what it needs
    // to draw can be made ready here, before the frame in which it slides into view.
    virtual void OnClippedOut() {}

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;

    // Gives the object a RectTransform when it has none; overrides must call it.
    void Awake() override;
    glm::u8vec4 VertexColour() const;
};

}  // namespace engine
