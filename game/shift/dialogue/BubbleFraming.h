#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

class CustomerQuestionPopup;

// Keeps a speech bubble legible wherever the main camera is. It covers the same part of the view
// at any depth (its template size is its size at `referenceDepth`), so a bubble read in a table's
// close-up reads as well from the whole room; its size on screen does not depend on how far
// from the camera it is drawn. Its anchor is kept low enough that the card stays
// under the HUD's top rows and in front of the camera; an open card of a speaker in the view also
// keeps clear of the view's sides. The tail then no longer touches the speaker, but the words can
// be read.
class BubbleFraming : public engine::Component {
public:
    static void Describe(engine::ComponentType<BubbleFraming>& type);

    float referenceDepth = 3.0f;
    // Viewport heights (0 at the bottom) the anchor may reach; the card hangs above it.
    float highestAnchor = 0.57f;
    // Viewport widths an open card's anchor keeps from either side.
    float sideMargin = 0.32f;
    // Drawn this much nearer than their speaker, so the lamp over a table never hides them,
    // and never nearer than `nearestDepth`, where the tray (nearer still) covers them.
    float pullIn = 1.0f;
    float nearestDepth = 1.0f;

protected:
    void Start() override;
    // After the pop-in's Update has set this frame's scale, and after the camera has moved.
    void LateUpdate() override;

private:
    glm::vec3 homeLocal{0.0f};
    // What the pop-in (or the template) asks for, and what was last written over it.
    glm::vec3 ownScale{1.0f};
    glm::vec3 writtenScale{0.0f};
    engine::Ref<CustomerQuestionPopup> popup;
};
