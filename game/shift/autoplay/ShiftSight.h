#pragma once

#include <string>
#include <string_view>
#include <vector>

class Catagory;
class CustomerQuestionPopup;
class DraggableFood;
class FoodPoint;
class OrderList;
class OrderListCell;
class ZoomSpot;

namespace engine {
class Object;
}  // namespace engine

// What a person playing the shift can see, read from the scene and never changed: bubbles, the
// order book that opened bubbles fill, the tablet's pages, the plates on the pass and on the
// tray, and which seated customer would take a plate. Nothing here allocates, so a player may
// look every frame.
namespace ShiftSight {

// A plate on the tray and the seat of a customer to hand it to, with that seat's table.
struct Delivery {
    DraggableFood* plate = nullptr;
    FoodPoint* seat = nullptr;
    ZoomSpot* table = nullptr;
};

// The level runs and nothing covers it: not paused, no end screen.
bool ShiftRunning();
bool EndScreenShown();

// The first order bubble on show in its closed form.
CustomerQuestionPopup* ClosedOrderBubble();
// Meal names asked for in opened bubbles and not yet sent to the kitchen; none before the
// tablet made the book.
const std::vector<std::string>* OrderBook();
// The level's category holding a meal of that name; none when no category has it.
const Catagory* CatagoryOfMeal(std::string_view mealName);
// The cell whose label reads `name`.
OrderListCell* CellNamed(const OrderList& list, std::string_view name);

// The first plate on the pass or waiting beside it.
DraggableFood* PlateOnPass();
bool TrayHasRoom();
// A plate on the tray and a seated customer who would take it (`rightMeal`) or who would
// refuse it (not `rightMeal`); none when no such pair exists.
Delivery NextDelivery(bool rightMeal);

// The open bubble of the tutorial's statement on show; none outside the tutorial.
CustomerQuestionPopup* TutorialBubble();

// The spot the camera shows, or none in the overview.
ZoomSpot* ShownSpot();
// The shown object below `root` with exactly that name (a search by part of a name would take
// a cell's "Background" for the "Back" control).
engine::Object* Named(const engine::Object& root, std::string_view name);
// A control of the live HUD by its object's name.
engine::Object* HudControl(std::string_view name);

}  // namespace ShiftSight
