#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "game/input/MouseSource.h"

namespace engine {
class Collider;
}  // namespace engine

// Base of every clickable world object. UnitTouchController presses it when a pointer ray hits
// its object's collider and releases it when the pointer lets go: every press is followed by
// exactly one Released or UnSelected, unless Destroy is requested for it first: from the request
// on it counts as gone and hears neither.
class ClickableButton : public engine::Component {
public:
    ClickableButton() = default;
    // A copy is not held by anyone.
    ClickableButton(const ClickableButton& other) : Component(other) {}

    // The source of the latest press. Kept after the release: whether the object is still held
    // is its own state, not this field's.
    std::shared_ptr<MouseSource> mouseSource;

    // On a press, before Clicked.
    virtual void SetMouseSource(std::shared_ptr<MouseSource> source);
    virtual void Clicked() {}
    // The shape a release ray is tested against; none means every release ends in UnSelected.
    // Borrowed for the call.
    virtual engine::Collider* GetCollider();
    // A release whose ray still hits GetCollider().
    virtual void Released();
    // Any other release.
    virtual void UnSelected() {}
};
