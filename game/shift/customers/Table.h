#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Object;
template <class T>
class ComponentType;
}  // namespace engine

class FoodPoint;
class ZoomSpot;

// A table of the restaurant: its seats, the camera spot on it and the points above it where
// its customers' bubbles hang. Taps on it belong to the zoom spot on its object: the table is
// not a clickable itself, so it can never be the one that takes them.
class Table : public engine::Component {
public:
    static void Describe(engine::ComponentType<Table>& type);

    // Children whose name begins with this are the bubble locations, in hierarchy order.
    static constexpr std::string_view bubbleLocationPrefix = "BubbleLocation";

    // The seats beneath the table, in hierarchy order.
    std::vector<engine::Ref<FoodPoint>> foodPoints;
    // The one on its own object.
    engine::Ref<ZoomSpot> zoomSpot;
    std::vector<engine::Ref<engine::Object>> bubbleLocations;

    // No seat has a customer; a seat whose customer left is empty.
    bool isFree() const;
    int numberOfSeats() const { return static_cast<int>(foodPoints.size()); }

    // The bubble location nearest along the table's own x axis to a customer at `pos`; the
    // earlier one on a tie. Null when the table has none.
    engine::Object* GetBubbleLocationFor(glm::vec3 pos) const;

protected:
    void Awake() override;
};
