/*
 * Answers the auto player's questions about the shift from live singletons and static state: the
 * dialogue, the order book, the pass, the tray, the tables and the HUD. It changes and caches
 * nothing, so each answer describes the moment of the call, and a missing singleton reads as
 * nothing there. Results are borrowed pointers, to be used within the same decision and not kept.
 * NextDelivery joins the most state: it pairs plates on the tray with customers' places found
 * under the zoom spots.
 */
#include "game/shift/autoplay/ShiftSight.h"

#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraTableZoom.h"
#include "game/camera/ZoomSpot.h"
#include "game/catalogue/Catagory.h"
#include "game/catalogue/LevelSettings.h"
#include "game/catalogue/Meal.h"
#include "game/common/OrderList.h"
#include "game/common/OrderListCell.h"
#include "game/shift/LevelController.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"
#include "game/shift/dialogue/QAHandler.h"
#include "game/shift/dialogue/QuestionManager.h"
#include "game/shift/hud/EndScreenManager.h"
#include "game/shift/hud/GUIController.h"
#include "game/shift/kitchen/DraggableFood.h"
#include "game/shift/kitchen/FoodDropPoint.h"
#include "game/shift/kitchen/FoodPoint.h"
#include "game/shift/kitchen/FoodTable.h"
#include "game/shift/kitchen/FoodTray.h"
#include "game/shift/tablet/OrdersComputer.h"
#include "game/shift/tutorial/TutorialStatements.h"

namespace ShiftSight {
namespace {

// Calls `seen` with every active place under `node` until it answers true; true then.
template <class Seen>
bool AnyFoodPointUnder(const engine::Object& node, Seen&& seen) {
    // An inactive node ends the walk for its whole branch, so places below it are not offered to
    // `seen`.
    if (!node.activeInHierarchy()) {
        return false;
    }
    if (auto* place = node.GetComponent<FoodPoint>(); place != nullptr && seen(*place)) {
        return true;
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        if (AnyFoodPointUnder(*node.GetChild(i), seen)) {
            return true;
        }
    }
    return false;
}

bool Shown(const engine::Object& object) {
    // An object can still be active after its destruction was requested, so both are tested.
    return object.activeInHierarchy() && !object.destroyRequested();
}

}  // namespace

bool ShiftRunning() {
    // A time scale of 0 means the game is paused. The end screen is tested separately, so a shift
    // does not count as running while it is up.
    return LevelController::inGame && engine::Time::timeScale() > 0.0f && !EndScreenShown();
}

bool EndScreenShown() {
    const EndScreenManager* screen = EndScreenManager::instance.Get();
    return screen != nullptr && screen->object().activeInHierarchy();
}

CustomerQuestionPopup* ClosedOrderBubble() {
    const QuestionManager* dialogue = QuestionManager::instance.Get();
    if (dialogue == nullptr) {
        return nullptr;
    }
    for (const std::shared_ptr<QAHandler>& handler : dialogue->qAHandlers) {
        // Handlers of other kinds give null here and are passed over.
        const auto* order = dynamic_cast<const OkQAHandler*>(handler.get());
        CustomerQuestionPopup* bubble = order != nullptr ? order->questionPopup.Get() : nullptr;
        // Each condition rules out a useless touch: a bubble that takes no click yet, one already
        // open, or one that is hidden or going away. The first match in the dialogue's order wins.
        if (order != nullptr && order->orderBubble && bubble != nullptr && bubble->canClick &&
            !bubble->isOpen() && Shown(bubble->object())) {
            return bubble;
        }
    }
    return nullptr;
}

const std::vector<std::string>* OrderBook() {
    // Null means there is no book at all, while an empty list means nothing is waiting to be
    // ordered; callers must test for both. The pointer is to the list itself, so later changes
    // show through it.
    return OrdersComputer::foodItemsOrdered ? &*OrdersComputer::foodItemsOrdered : nullptr;
}

const Catagory* CatagoryOfMeal(std::string_view mealName) {
    const LevelSettings* level = LevelController::currentLevelSettings.get();
    if (level == nullptr) {
        return nullptr;
    }
    for (const std::shared_ptr<Catagory>& catagory : level->catagories) {
        for (const std::shared_ptr<Meal>& meal : catagory->menuItems) {
            // The first match wins, so a meal listed in two catagories is always looked up in the
            // earlier one.
            if (meal != nullptr && meal->name == mealName) {
                return catagory.get();
            }
        }
    }
    return nullptr;
}

OrderListCell* CellNamed(const OrderList& list, std::string_view name) {
    for (const engine::Ref<OrderListCell>& ref : list.cells) {
        OrderListCell* cell = ref.Get();
        const engine::Text* label = cell != nullptr ? cell->cellName.Get() : nullptr;
        // Compares with the text the cell displays, so `name` must equal the label exactly.
        if (label != nullptr && label->text == name && Shown(cell->object())) {
            return cell;
        }
    }
    return nullptr;
}

DraggableFood* PlateOnPass() {
    const FoodTable* pass = FoodTable::instance.Get();
    if (pass == nullptr) {
        return nullptr;
    }
    // Plates standing on a place come before those in waitingFood, which is read only when no
    // place holds one.
    for (const engine::Ref<FoodPoint>& place : pass->foodPoints) {
        if (place && place->currentlyHolding) {
            return place->currentlyHolding.Get();
        }
    }
    for (const engine::Ref<DraggableFood>& plate : pass->waitingFood) {
        if (plate) {
            return plate.Get();
        }
    }
    return nullptr;
}

bool TrayHasRoom() {
    const FoodTray* tray = FoodTray::instance.Get();
    if (tray == nullptr) {
        return false;
    }
    for (const engine::Ref<FoodPoint>& place : tray->foodPoints) {
        // An unset place is not room; it takes a real place with nothing on it.
        if (place && !place->currentlyHolding) {
            return true;
        }
    }
    return false;
}

Delivery NextDelivery(bool rightMeal) {
    const FoodTray* tray = FoodTray::instance.Get();
    if (tray == nullptr) {
        return {};
    }
    // Plates are the outer loop, so the first plate in tray order that suits anyone is chosen. If
    // the first suits nobody and the second suits a customer at the third table, the second plate
    // goes there.
    for (const engine::Ref<FoodPoint>& place : tray->foodPoints) {
        DraggableFood* plate = place ? place->currentlyHolding.Get() : nullptr;
        if (plate == nullptr) {
            continue;
        }
        for (const engine::Ref<ZoomSpot>& spot : ZoomSpot::orderedInstances) {
            // A spot without a tray point is skipped, so no delivery is planned to it.
            if (!spot || !spot->trayPoint) {
                continue;
            }
            Delivery found{plate, nullptr, spot.Get()};
            AnyFoodPointUnder(spot->object(), [&](FoodPoint& seat) {
                FoodDropPoint* customer = FoodDropPoint::Of(seat.belongingCustomer);
                // The customer is checked for null before CanTake is called. Comparing with
                // `rightMeal` serves both ways of playing: true finds a customer who can take the
                // plate, false one who cannot.
                if (seat.isCustomerFoodPoint && customer != nullptr &&
                    customer->CanTake(*plate) == rightMeal) {
                    found.seat = &seat;
                }
                // Stops the walk at the first matching seat, so a later one cannot replace it.
                return found.seat != nullptr;
            });
            if (found.seat != nullptr) {
                return found;
            }
        }
    }
    // The caller recognises an empty delivery by its null plate, so a plate without a seat must
    // not be returned.
    return {};
}

CustomerQuestionPopup* TutorialBubble() {
    const TutorialStatements* tutorial = TutorialStatements::instance.Get();
    return tutorial != nullptr ? tutorial->ShownBubble() : nullptr;
}

ZoomSpot* ShownSpot() {
    // Null while no spot is zoomed in on, which the auto player takes as being in the overview.
    return CameraTableZoom::currentZoomSpot.Get();
}

engine::Object* Named(const engine::Object& root, std::string_view name) {
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        engine::Object* child = root.GetChild(i);
        // Skips the child with everything below it, so a control inside a hidden panel is not
        // found.
        if (!Shown(*child)) {
            continue;
        }
        if (child->name == name) {
            return child;
        }
        // Searches a child's whole branch before its next sibling, so a deep match under the first
        // child wins over a direct second child of the same name.
        if (engine::Object* found = Named(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

engine::Object* HudControl(std::string_view name) {
    const GUIController* hud = GUIController::instance.Get();
    // Starts from the root above the HUD's object, so controls outside that object's own branch
    // are found too.
    return hud != nullptr ? Named(hud->object().Root(), name) : nullptr;
}

}  // namespace ShiftSight
