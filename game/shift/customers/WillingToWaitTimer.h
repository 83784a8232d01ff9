#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Canvas;
class Image;
template <class T>
class ComponentType;
}  // namespace engine

class Timeable;

// A gauge: it makes its image a radial fill and each frame fills it with the time left of the
// nearest Timeable on `timeableObject` or above it, by default its own object (a customer's
// patience, a bubble's countdown). A gauge that is moved out from under its Timeable names it.
// With `hiddenWhileFull` its canvas draws nothing until the time starts running out (a
// customer's patience before the order).
class WillingToWaitTimer : public engine::Component {
public:
    static void Describe(engine::ComponentType<WillingToWaitTimer>& type);

    // Its own image when not set.
    engine::Ref<engine::Image> image;
    // Where the search for the Timeable starts; its own object when not set.
    engine::Ref<engine::Object> timeableObject;
    bool hiddenWhileFull = false;

    // The Timeable shown, or null while there is none.
    Timeable* timeable() const;

protected:
    void Start() override;
    void Update() override;

private:
    // Kept as the component so that a destroyed Timeable reads as none.
    engine::Ref<engine::Component> _timeable;
    engine::Ref<engine::Canvas> hiddenCanvas;
};
