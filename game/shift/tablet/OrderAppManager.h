#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
template <class T>
class ComponentType;
class Object;
class RectTransform;
class Text;
}  // namespace engine

class Catagory;
class OrderList;
class OrdersComputer;
class ZoomSpot;

// The tablet's application: a page of the level's categories and a page of one category's
// meals, side by side in pagesHolder, which slides so that currentPage sits at its origin.
class OrderAppManager : public engine::Component {
public:
    static void Describe(engine::ComponentType<OrderAppManager>& type);

    // The pages slide one page distance (orderScreen from mainMenu) per second of game time:
    // that distance is the tablet's local unit, whatever its pixel size.
    float SlideUnit() const;

    static engine::Ref<OrderAppManager> instance;

    engine::Ref<OrderList> catagoryList;
    engine::Ref<engine::RectTransform> mainMenu;
    engine::Ref<engine::RectTransform> orderScreen;
    engine::Ref<engine::RectTransform> pagesHolder;
    engine::Ref<engine::Text> catagoryTitle;
    // A copy of catagoryList inside orderScreen, made on creation.
    engine::Ref<OrderList> orderList;
    engine::Ref<engine::RectTransform> currentPage;
    engine::Ref<ZoomSpot> zoomSpot;
    engine::Ref<OrdersComputer> ordersComputer;
    // Over the screen while the tablet is not in its close-up, so a tap that brings the tablet
    // into view from afar does not also press a cell or the back control.
    engine::Ref<engine::Object> shield;

    // Brings the live tablet into view, even from another close-up.
    static void ZoomToAppManager();

    void SetPage(engine::Ref<engine::RectTransform> page) { currentPage = page; }
    // From the categories it leaves the tablet; from the meals it goes back to the categories.
    void BackButtonPressesd();
    void SetCatagory(const std::shared_ptr<Catagory>& catagory);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void ShowMainMenu() { currentPage = mainMenu; }
    void ShowOrderScreen() { currentPage = orderScreen; }
};
