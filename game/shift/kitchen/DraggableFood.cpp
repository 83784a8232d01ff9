/*
 * Carries a plate from press to drop. Clicked fixes the drag plane and sets held, Update hangs the
 * visual on the pointer's ray, and UnSelected casts for a drop point and offers it the plate. Only
 * the visual child moves during the drag; the root stays put until a place accepts the plate.
 */
#include "game/shift/kitchen/DraggableFood.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/input/LayerMasks.h"
#include "game/shift/kitchen/FoodDropPoint.h"
#include "game/shift/kitchen/FoodTray.h"
#include "game/shift/kitchen/MealContainer.h"

void DraggableFood::Awake() {
    if (const engine::Object* visual = draggableVisual.Get()) {
        draggableLocalPos = visual->transform.localPosition();
    }
    mealContainer = engine::Ref(object().GetComponent<MealContainer>());
    coll = engine::Ref(object().GetComponent<engine::BoxCollider>());
}

bool DraggableFood::PointerOnPlane(glm::vec3& point) const {
    if (!mouseSource) {
        return false;
    }
    const engine::Ray ray = mouseSource->WorldRay();
    // The dot product is near zero when the ray runs along the plane, and dividing by it would
    // give a useless distance.
    const float facing = glm::dot(movementPlane.normal, ray.direction);
    if (std::abs(facing) < 1e-6f) {
        return false;
    }
    // For a ray going straight down from height 2 to a level plane at 0, this is -2 / -1 = 2. A
    // negative result means the plane lies behind the ray's origin.
    const float distance =
        glm::dot(movementPlane.point - ray.origin, movementPlane.normal) / facing;
    if (distance < 0.0f) {
        return false;
    }
    point = ray.GetPoint(distance);
    return true;
}

void DraggableFood::Clicked() {
    engine::Object* visual = draggableVisual.Get();
    if (visual == nullptr) {
        return;
    }
    // The plane must be set before PointerOnPlane is called, since that method reads it.
    movementPlane = {visual->transform.position(), visual->transform.up()};
    glm::vec3 point;
    if (!PointerOnPlane(point)) {
        return;
    }
    clickPoint = point;
    startPos = visual->transform.position();
    held = true;
}

void DraggableFood::Update() {
    engine::Object* visual = draggableVisual.Get();
    glm::vec3 point;
    // The plane hit only decides whether the plate moves; the position comes from heldDistance
    // along the ray. A ray that misses the plane leaves the plate where it was. Passing this test
    // also proves mouseSource is set for the next line.
    if (!held || visual == nullptr || !PointerOnPlane(point)) {
        return;
    }
    const engine::Ray ray = mouseSource->WorldRay();
    visual->transform.SetPosition(ray.GetPoint(heldDistance));
    visual->transform.SetLocalScale(glm::vec3(heldScale));
}

void DraggableFood::UnSelected() {
    // A release after a press that never took hold must not drop the plate.
    if (!held) {
        return;
    }
    held = false;
    engine::RaycastHit hit;
    if (mouseSource && engine::Physics::SphereCast(mouseSource->WorldRay(), dropRadius, hit,
                                                   engine::Physics::Infinity,
                                                   LayerMasks::canRecieveFoodPlatesMask)) {
        if (const engine::Object* target = hit.object.Get()) {
            const engine::Ref<engine::Component> dropRef = FoodDropPoint::On(*target);
            if (FoodDropPoint* drop = FoodDropPoint::Of(dropRef)) {
                // A plate resting nowhere (it found the pass full) is collected from a pass
                // place too, since it cannot stay there.
                const bool collect =
                    drop->IsAutoCollectPoint() &&
                    (dropRef == foodDropPoint || (!foodDropPoint && !drop->CanTake(*this)));
                // Dropping a plate back on its own auto-collect place counts as a click and sends
                // it to the tray; any other drop point is offered the plate directly.
                if (collect) {
                    FoodTray::TryTakeFood(*this);
                } else {
                    drop->TryTakeItem(*this);
                }
            }
        }
    }
    // Runs whether or not a place took the plate. The visual returns to its offset under the root,
    // so a refused plate reappears at its old place and an accepted one at the new.
    if (engine::Object* visual = draggableVisual.Get()) {
        visual->transform.SetLocalPosition(draggableLocalPos);
        visual->transform.SetLocalScale(glm::vec3(1.0f));
    }
}

engine::Collider* DraggableFood::GetCollider() {
    return coll.Get();
}

void DraggableFood::LeaveDropPoint() {
    // Copied because the next line empties the member. The plate already rests nowhere when the
    // place hears that it has left.
    const engine::Ref<engine::Component> previous = foodDropPoint;
    foodDropPoint.Reset();
    if (FoodDropPoint* place = FoodDropPoint::Of(previous)) {
        place->ReleaseItem();
    }
}

void DraggableFood::Describe(engine::ComponentType<DraggableFood>& type) {
    type.Field("draggableVisual", &DraggableFood::draggableVisual);
}
