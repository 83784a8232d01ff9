#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

class DraggableFood;
class FoodPoint;

// The kitchen's pass, where cooked plates appear on the first free place. A plate that finds
// the pass full waits on the pass's own spot, where it can still be pressed and dragged, and
// takes the first place that frees up unless the player has moved it elsewhere first; a press and
// release sends it to the tray like the plates on the pass.
class FoodTable : public engine::Component {
public:
    static void Describe(engine::ComponentType<FoodTable>& type);

    static engine::Ref<FoodTable> instance;
    // How far above the pass each waiting plate is parked over the one before.
    static constexpr float waitingStackHeight = 0.15f;

    // The active places among its children, in scene order, gathered on creation.
    std::vector<engine::Ref<FoodPoint>> foodPoints;
    // Plates that found no free place, oldest first.
    std::vector<engine::Ref<DraggableFood>> waitingFood;

    // Puts the plate on the first free place of the live table; nothing without a table.
    static void AddFood(DraggableFood& food);

protected:
    void Awake() override;
    void Update() override;

private:
    bool PlaceOnFirstFree(DraggableFood& food);
};
