#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

class DraggableFood;
class FoodPoint;

// The player's tray: its places take plates from the pass and hand them on to customers.
class FoodTray : public engine::Component {
public:
    static void Describe(engine::ComponentType<FoodTray>& type);

    static engine::Ref<FoodTray> instance;
    // Raised whenever a place of the tray takes a plate (and once more by TryTakeFood); emptied
    // of its listeners by each new tray.
    static engine::Event<> onFoodPickup;

    // The active places among its children, in scene order, gathered on creation.
    std::vector<engine::Ref<FoodPoint>> foodPoints;

    // Puts the plate on the first free place of the live tray; false without a tray or a free
    // place.
    static bool TryTakeFood(DraggableFood& food);
    void FoodPointPickedUp();

protected:
    void Awake() override;
    void Start() override;
};
