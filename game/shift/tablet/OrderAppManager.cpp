/*
 * Runs the tablet's two pages and decides which one is in view. Awake copies the category list
 * into the meals page and starts on the categories; Start then fills the original list from the
 * current level. Turning a page is just a write to currentPage, done by SetCatagory, the back
 * control or the space key, and Update slides pagesHolder towards it frame by frame. Cells reach
 * the live tablet through the static instance.
 */
#include "game/shift/tablet/OrderAppManager.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"
#include "game/camera/CameraTableZoom.h"
#include "game/camera/ZoomSpot.h"
#include "game/catalogue/Catagory.h"
#include "game/common/OrderList.h"
#include "game/shift/LevelController.h"
#include "game/shift/tablet/MenuCells.h"
#include "game/shift/tablet/OrdersComputer.h"

engine::Ref<OrderAppManager> OrderAppManager::instance;

namespace {

engine::ProcessStateReset resetOrderApp([] { OrderAppManager::instance.Reset(); });

float LocalX(const engine::RectTransform& rect) {
    return rect.object().transform.localPosition().x;
}

}  // namespace

void OrderAppManager::Awake() {
    OrderList* categories = catagoryList.Get();
    engine::RectTransform* mealsPage = orderScreen.Get();
    if (categories != nullptr && mealsPage != nullptr) {
        // Copied here, before Start fills the original, so the meals list does not begin with the
        // category cells that Start adds.
        engine::Object& copy =
            engine::Engine::Current().Instantiate(categories->object(), &mealsPage->object());
        orderList = engine::Ref(copy.GetComponent<OrderList>());
    } else {
        engine::Log::Error("OrderAppManager on \"" + object().name +
                           "\" needs catagoryList and orderScreen; the meals page stays empty");
    }
    currentPage = mainMenu;
    zoomSpot = engine::Ref(object().GetComponentInParent<ZoomSpot>());
    ordersComputer = engine::Ref(object().GetComponentInParent<OrdersComputer>());
    instance = engine::Ref(this);
}

void OrderAppManager::Start() {
    OrderList* categories = catagoryList.Get();
    const std::shared_ptr<LevelSettings>& level = LevelController::currentLevelSettings;
    if (categories == nullptr) {
        return;
    }
    if (level == nullptr) {
        engine::Log::Error(
            "OrderAppManager: no level is being played, so the tablet lists no "
            "categories");
        return;
    }
    PopulateWith<ListedCatagory>(*categories,
                                 std::span<const std::shared_ptr<Catagory>>(level->catagories));
}

void OrderAppManager::Update() {
    if (engine::Object* cover = shield.Get()) {
        // The zoomSpot check comes first because a tablet without a spot would otherwise compare
        // equal to an empty current spot and count as in close-up.
        const bool shown = zoomSpot && CameraTableZoom::currentZoomSpot == zoomSpot;
        // Equal values mean the cover is in the wrong state, so SetActive is called on a change
        // and not every frame.
        if (cover->activeSelf() == shown) {
            cover->SetActive(!shown);
        }
    }
    if (engine::Input::GetKeyDown(engine::Key::Space)) {
        currentPage = currentPage == mainMenu ? orderScreen : mainMenu;
    }
    engine::RectTransform* holder = pagesHolder.Get();
    const engine::RectTransform* page = currentPage.Get();
    if (holder == nullptr || page == nullptr) {
        return;
    }
    glm::vec3 local = holder->object().transform.localPosition();
    // The holder moves opposite to the page: with orderScreen at x = 800, the holder must stand at
    // -800 to bring it to the origin.
    const float target = -LocalX(*page);
    // With pages 800 apart and a frame of 0.02 s the step is 16, so a full slide takes one second.
    // A paused clock gives a step of 0 and the holder stays put.
    const float step = SlideUnit() * engine::Time::deltaTime();
    if (local.x == target || step <= 0.0f) {
        return;
    }
    // The clamp keeps the last step from overshooting: from -790 towards -800 a step of 16 stops
    // at exactly -800. That makes the equality test above true on the next frame, instead of the
    // page jittering around its target.
    local.x =
        local.x < target ? std::min(local.x + step, target) : std::max(local.x - step, target);
    holder->object().transform.SetLocalPosition(local);
}

float OrderAppManager::SlideUnit() const {
    const engine::RectTransform* first = mainMenu.Get();
    const engine::RectTransform* second = orderScreen.Get();
    // A missing page, or two pages at the same x, gives 0, which is replaced by 1 below so that
    // the holder can still move.
    const float distance =
        first != nullptr && second != nullptr ? std::abs(LocalX(*second) - LocalX(*first)) : 0.0f;
    return distance > 0.0f ? distance : 1.0f;
}

void OrderAppManager::ZoomToAppManager() {
    const OrderAppManager* app = instance.Get();
    if (app == nullptr) {
        return;
    }
    if (ZoomSpot* spot = app->zoomSpot.Get()) {
        spot->OverrideZoomSpot();
    }
}

void OrderAppManager::BackButtonPressesd() {
    // currentPage is the page being slid to, so a second press during the slide back to the
    // categories already leaves the tablet.
    if (currentPage == mainMenu) {
        CameraTableZoom::ReleaseZoom();
    } else {
        currentPage = mainMenu;
    }
}

void OrderAppManager::SetCatagory(const std::shared_ptr<Catagory>& catagory) {
    if (catagory == nullptr) {
        return;
    }
    // A missing list or title is skipped on its own; the page still turns.
    if (OrderList* meals = orderList.Get()) {
        PopulateWith<ListedMeal>(*meals,
                                 std::span<const std::shared_ptr<Meal>>(catagory->menuItems));
    }
    if (engine::Text* title = catagoryTitle.Get()) {
        title->text = catagory->name;
    }
    currentPage = orderScreen;
}

// Registers the references that are set from outside. orderList, currentPage, zoomSpot and
// ordersComputer are left out because Awake sets them.
void OrderAppManager::Describe(engine::ComponentType<OrderAppManager>& type) {
    type.Field("catagoryList", &OrderAppManager::catagoryList)
        .Field("mainMenu", &OrderAppManager::mainMenu)
        .Field("orderScreen", &OrderAppManager::orderScreen)
        .Field("pagesHolder", &OrderAppManager::pagesHolder)
        .Field("catagoryTitle", &OrderAppManager::catagoryTitle)
        .Field("shield", &OrderAppManager::shield);
    type.Method("BackButtonPressesd", &OrderAppManager::BackButtonPressesd)
        .Method("ShowMainMenu", &OrderAppManager::ShowMainMenu)
        .Method("ShowOrderScreen", &OrderAppManager::ShowOrderScreen);
}
