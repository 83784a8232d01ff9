#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "game/input/ClickableButton.h"

namespace engine {
template <class T>
class ComponentType;
class BoxCollider;
class Collider;
class Object;
}  // namespace engine

class Meal;
class MealContainer;

// A plate: pressed and dragged by the pointer, dropped by a sphere cast along the pointer's ray
// onto a FoodDropPoint. The root of the meal-container template; its box collider is what the
// pointer presses, on the clickable-control layer, while the places it drops onto lie on the
// food-point and customer layers.
class DraggableFood : public ClickableButton {
public:
    static void Describe(engine::ComponentType<DraggableFood>& type);

    // The radius of the drop's sphere cast.
    static constexpr float dropRadius = 0.12f;
    // While held the plate hangs this far along the pointer's ray, at this scale.
    static constexpr float heldDistance = 0.5f;
    static constexpr float heldScale = 0.53f;

    struct Plane {
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f, 1.0f, 0.0f};
    };

    // The visible plate, a child that moves while dragged.
    engine::Ref<engine::Object> draggableVisual;
    Plane movementPlane;
    glm::vec3 clickPoint{0.0f};
    glm::vec3 startPos{0.0f};
    glm::vec3 draggableLocalPos{0.0f};
    bool held = false;
    // The drop point the plate rests at (a component that is a FoodDropPoint); none while it
    // rests nowhere.
    engine::Ref<engine::Component> foodDropPoint;
    std::shared_ptr<Meal> meal;
    engine::Ref<MealContainer> mealContainer;
    engine::Ref<engine::BoxCollider> coll;

    void Clicked() override;
    void UnSelected() override;
    engine::Collider* GetCollider() override;

    // Tells the place the plate rests at that it has left, then rests nowhere. Safe when it
    // rests nowhere or the place is gone.
    void LeaveDropPoint();

protected:
    void Awake() override;
    void Update() override;

private:
    // Where the pointer's current ray meets movementPlane; false when it runs parallel to it or
    // away from it.
    bool PointerOnPlane(glm::vec3& point) const;
};
