#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
template <class T>
class ComponentType;
class TextMesh;
}  // namespace engine

class DraggableFood;
class ImageAspectFill;
class Meal;

// What a plate shows: the meal's name on a 3D label and its picture filling the plate.
class MealContainer : public engine::Component {
public:
    static void Describe(engine::ComponentType<MealContainer>& type);

    engine::Ref<engine::TextMesh> mealName;
    engine::Ref<ImageAspectFill> imageRend;
    std::shared_ptr<Meal> meal;

    // Without a picture (or a picture element) the plate keeps its template picture.
    void SetMeal(std::shared_ptr<Meal> shown);
};

// The plate of a meal: a new meal container from the resource catalogue showing `meal`, or none
// (logged by the catalogue) when the template is missing; also none for no meal.
DraggableFood* GetAsDraggableFood(const std::shared_ptr<Meal>& meal);
