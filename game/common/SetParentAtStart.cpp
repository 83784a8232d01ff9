/*
 * Reparents the object once, in Awake, if a parent is set.
 */
#include "game/common/SetParentAtStart.h"

#include "engine/core/Object.h"

void SetParentAtStart::Awake() {
    if (engine::Object* parent = newParent.Get()) {
        object().SetParent(parent, true);
    }
}
