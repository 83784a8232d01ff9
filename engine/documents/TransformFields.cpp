/*
 * Describes the Transform as a field table, so documents set its placement by field name as they
 * do for components. Each name maps to a small function that forwards to the Transform's local
 * setter.
 */
#include "engine/core/Transform.h"
#include "engine/documents/ComponentType.h"
#include "engine/documents/detail/DocumentPlan.h"

namespace engine::detail {
namespace {

// The one place documents write placements.
void SetPosition(Transform& transform, glm::vec3 position) {
    transform.SetLocalPosition(position);
}

void SetScale(Transform& transform, glm::vec3 scale) {
    transform.SetLocalScale(scale);
}

void SetRotation(Transform& transform, glm::vec3 degrees) {
    transform.SetLocalEulerAngles(degrees);
}

FieldTable Make() {
    FieldTable table;
    FieldTableBuilder<Transform>(table)
        .Setter("position", &SetPosition)
        .Setter("rotation", &SetRotation)
        .Setter("scale", &SetScale);
    return table;
}

}  // namespace

// Built on first call and kept, so pointers to its fields stay valid in plans.
const FieldTable& TransformFields() {
    static const FieldTable table = Make();
    return table;
}

}  // namespace engine::detail
