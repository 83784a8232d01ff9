/*
 * Builds the plate that stands for a cooked meal. GetAsDraggableFood gets a container from
 * GameResources, has its MealContainer show the meal through SetMeal, and records the meal on the
 * DraggableFood it returns. Callers must expect a null result.
 */
#include "game/shift/kitchen/MealContainer.h"

#include <utility>

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/util/Log.h"
#include "game/catalogue/Meal.h"
#include "game/common/GameResources.h"
#include "game/common/ImageAspectFill.h"
#include "game/shift/kitchen/DraggableFood.h"

void MealContainer::SetMeal(std::shared_ptr<Meal> shown) {
    meal = std::move(shown);
    // No meal clears the stored one but leaves the label and picture as they were.
    if (meal == nullptr) {
        return;
    }
    if (engine::TextMesh* label = mealName.Get()) {
        label->text = meal->name;
    }
    ImageAspectFill* fill = imageRend.Get();
    engine::Image* picture = fill != nullptr ? fill->image.Get() : nullptr;
    if (meal->mealImage != nullptr && picture != nullptr) {
        picture->picture = meal->mealImage;
        // Called after the new picture is assigned, so that the update works on this one.
        fill->UpdateImage();
    }
}

DraggableFood* GetAsDraggableFood(const std::shared_ptr<Meal>& meal) {
    if (meal == nullptr) {
        engine::Log::Error("GetAsDraggableFood was given no meal; no plate is made");
        return nullptr;
    }
    engine::Object* container = GameResources::GetMealContainer();
    if (container == nullptr) {
        return nullptr;
    }
    // Looks on the container's root object, so a DraggableFood placed deeper in the template is
    // not found.
    auto* food = container->GetComponent<DraggableFood>();
    if (food == nullptr) {
        engine::Log::Error(std::string(GameResources::mealContainerPath) +
                           " has no DraggableFood on its root; the plate of \"" + meal->name +
                           "\" cannot be carried");
        return nullptr;
    }
    // The display part is optional: without it the plate still carries its meal, it just does not
    // show it.
    if (MealContainer* shown = food->mealContainer.Get()) {
        shown->SetMeal(meal);
    }
    food->meal = meal;
    return food;
}

void MealContainer::Describe(engine::ComponentType<MealContainer>& type) {
    type.Field("mealName", &MealContainer::mealName).Field("imageRend", &MealContainer::imageRend);
}
