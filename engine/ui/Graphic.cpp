/*
 * Holds what drawable components share: the RectTransform they lie on, their vertex colour and
 * their document fields.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/ui/GraphicMesh.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return object().GetComponent<RectTransform>();
}

void Graphic::Awake() {
    RectTransform::Of(object());
}

glm::u8vec4 Graphic::VertexColour() const {
    // Multiplied before the clamp, so a colour of 2 with a tint of 0.5 comes out as 1.
    return ToVertexColour(colour * tint);
}

void Graphic::Describe(ComponentType<Graphic>& type) {
    type.Field("colour", &Graphic::colour).Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace engine
