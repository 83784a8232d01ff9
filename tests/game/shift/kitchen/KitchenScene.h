#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "game/camera/CameraScene.h"
#include "game/catalogue/Meal.h"
#include "game/input/LayerMasks.h"
#include "game/shift/dialogue/AnswerSheet.h"
#include "game/shift/kitchen/DraggableFood.h"
#include "game/shift/kitchen/FoodPoint.h"
#include "game/shift/kitchen/FoodTable.h"
#include "game/shift/kitchen/FoodTray.h"
#include "game/shift/kitchen/KitchenTV.h"
#include "game/shift/kitchen/MealContainer.h"

namespace kitchentest {

// The camera rig of the restaurant with the shipped documents registered, and builders for
// the kitchen's pieces in front of the camera (which looks down +z from the origin).
class KitchenScene : public cameratest::CameraScene {
protected:
    KitchenScene() { content::RegisterContent(engine); }

    // A copy of a shipped template as a scene root.
    engine::Object& FromTemplate(const char* path) {
        engine::Object* source = engine.LoadTemplate(path);
        EXPECT_NE(source, nullptr) << path;
        return engine.Instantiate(*source);
    }

    // A place for plates on the food-point layer, a child of `parent` at local `at`.
    FoodPoint& Place(engine::Object& parent, const std::string& name, glm::vec3 at) {
        engine::Object& place = engine.CreateChild(parent, name);
        place.SetLayer(LayerMasks::foodPointLayerIndex);
        place.transform.SetLocalPosition(at);
        place.AddComponent<engine::BoxCollider>()->SetSize({0.38f, 0.1f, 0.4f});
        return *place.AddComponent<FoodPoint>();
    }

    // The pass at (x, 0.3, 4), above the shown tray, with `places` auto-collect places 0.5 apart
    // along x.
    FoodTable& Pass(int places, float x = -1.0f) {
        engine::Object& pass = engine.CreateObject("Pass");
        pass.transform.SetPosition({x, 0.3f, 4.0f});
        for (int i = 0; i < places; ++i) {
            Place(pass, "PassPlace" + std::to_string(i), {0.5f * static_cast<float>(i), 0, 0})
                .autoCollectPoint = true;
        }
        return *pass.AddComponent<FoodTable>();
    }

    // The shipped tray, slid up into view at the bottom of the camera's view.
    FoodTray& Tray() {
        engine::Object& tray = FromTemplate("Prefabs/QuestionAnswer/FoodTray");
        Step();
        tray.GetComponent<AnswerSheet>()->SetHide(false);
        Step(static_cast<int>(1.0f / dt));
        return *tray.GetComponent<FoodTray>();
    }

    static std::shared_ptr<Meal> MealNamed(const std::string& name, float cookingTime = 5.0f) {
        return std::make_shared<Meal>(name, 8.0f, cookingTime, nullptr, std::vector<std::string>{});
    }

    // A plate of a new meal, not yet placed anywhere.
    DraggableFood& Plate(const std::string& name) {
        DraggableFood* plate = GetAsDraggableFood(MealNamed(name));
        EXPECT_NE(plate, nullptr);
        return *plate;
    }

    // A finger pressed on the plate where it is drawn and lifted at `to` (a drag when it
    // differs), a frame for each step.
    void PressAndRelease(const DraggableFood& plate, glm::vec2 to) {
        const glm::vec2 from = ScreenOf(plate.object().transform.position());
        Down(0, from);
        Step();
        if (to != from) {
            Move(0, to);
            Step();
        }
        Up(0, to);
        Step();
    }
    void PressAndRelease(const DraggableFood& plate) {
        PressAndRelease(plate, ScreenOf(plate.object().transform.position()));
    }
};

}  // namespace kitchentest
