#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

class DraggableFood;

// Every place that can receive a plate: the kitchen's pass, the tray and the customers' places
// (FoodPoint) and the customers themselves. Refs to a drop point are Refs to the component that
// implements it, read through Of.
class FoodDropPoint {
public:
    virtual ~FoodDropPoint() = default;

    // Would the place accept the plate now.
    virtual bool CanTake(DraggableFood& food) = 0;
    // Accepts the plate if it can.
    virtual bool TryTakeItem(DraggableFood& food) = 0;
    // A press and release on a plate resting here sends it to the tray.
    virtual bool IsAutoCollectPoint() = 0;
    // The plate resting here has left.
    virtual void ReleaseItem() = 0;

    // The drop point behind a Ref; none when it is empty or names no drop point.
    static FoodDropPoint* Of(const engine::Ref<engine::Component>& ref) {
        return dynamic_cast<FoodDropPoint*>(ref.Get());
    }
    // The first component of the object that is a drop point, with its Ref; none without one.
    static engine::Ref<engine::Component> On(const engine::Object& object) {
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            engine::Component* component = object.GetComponentAt(i);
            if (dynamic_cast<FoodDropPoint*>(component) != nullptr &&
                !component->destroyRequested()) {
                return engine::Ref<engine::Component>(component);
            }
        }
        return {};
    }
};
