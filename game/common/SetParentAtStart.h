#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Object;
}

// Moves its object under `newParent` when created, keeping its world placement: lets a scene
// keep an object where it is authored while it belongs to a parent elsewhere.
class SetParentAtStart : public engine::Component {
public:
    // Nothing happens when it is empty.
    engine::Ref<engine::Object> newParent;

protected:
    void Awake() override;
};
