#include "game/shift/autoplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/camera/PlayerSliding.h"
#include "game/camera/ZoomSpot.h"
#include "game/catalogue/Catagory.h"
#include "game/common/OrderList.h"
#include "game/common/OrderListCell.h"
#include "game/input/LayerMasks.h"
#include "game/shift/autoplay/ScreenPoints.h"
#include "game/shift/autoplay/ShiftSight.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"
#include "game/shift/kitchen/DraggableFood.h"
#include "game/shift/kitchen/FoodPoint.h"
#include "game/shift/tablet/OrderAppManager.h"

namespace {

// Where a slide of the overview starts, as a share of the screen's height: high on the back
// wall, above the tables and the people, or the nearest place free of them.
constexpr float slideHeight = 0.8f;
// The longest slide, as a share of the screen's width.
constexpr float longestSlide = 0.35f;

// The lowest and highest screen heights of a tablet page's visible part; none when it is not
// on the screen.
std::optional<std::pair<float, float>> PageSpan(const OrderList& page) {
    const auto* view = page.object().GetComponent<engine::RectTransform>();
    // Only a masked page hides what lies outside it.
    if (view == nullptr || page.object().GetComponent<engine::RectMask>() == nullptr) {
        return std::nullopt;
    }
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    for (const glm::vec3& corner : view->GetWorldCorners()) {
        const auto at = ScreenPoints::Of(corner);
        if (!at) {
            return std::nullopt;
        }
        low = std::min(low, at->y);
        high = std::max(high, at->y);
    }
    return std::pair{low, high};
}

}  // namespace

void AutoPlayer::Update() {
    if (!gesture.done()) {
        gesture.QueueNextStep();
        return;
    }
    if (mode == AutoPlayMode::idle || engine::Time::time() < nextActionAt) {
        return;
    }
    Act();
}

void AutoPlayer::Act() {
    if (!ShiftSight::ShiftRunning()) {
        return;
    }
    // A tutorial's statement in sight is read and closed first, as a person would.
    if (ReadStatement(false)) {
        return;
    }
    if (HandOver()) {
        return;
    }
    if (const CustomerQuestionPopup* bubble = ShiftSight::ClosedOrderBubble()) {
        Touch(bubble->object(), thinkTime);
        return;
    }
    const std::vector<std::string>* book = ShiftSight::OrderBook();
    if (OrderAppManager* tablet = OrderAppManager::instance.Get();
        tablet != nullptr && book != nullptr && !book->empty()) {
        OrderOnTablet(book->front(), *tablet);
        return;
    }
    if (const DraggableFood* plate = ShiftSight::PlateOnPass();
        plate != nullptr && ShiftSight::TrayHasRoom()) {
        Touch(plate->object(), thinkTime);
        return;
    }
    if (ShiftSight::ShownSpot() != nullptr) {
        BackToOverview();
        return;
    }
    // Nothing else to do: go and read the statement where it hangs.
    if (!ReadStatement(true)) {
        Wait(thinkTime);
    }
}

bool AutoPlayer::ReadStatement(bool goToIt) {
    const CustomerQuestionPopup* bubble = ShiftSight::TutorialBubble();
    const engine::Object* ok =
        bubble != nullptr ? ShiftSight::Named(bubble->object(), "OkControl") : nullptr;
    const engine::Object* card = bubble != nullptr ? bubble->questionBubble.Get() : nullptr;
    if (ok == nullptr || card == nullptr) {
        return false;
    }
    // Read: the card's middle is on the screen, so most of its text is.
    if (ScreenPoints::Of(*card)) {
        if (const auto at = ScreenPoints::Pressable(*ok, LayerMasks::clickableMask)) {
            Play(Gesture::Tap(*at), thinkTime);
            return true;
        }
        if (goToIt) {
            Touch(*ok, thinkTime);
        }
        return goToIt;
    }
    if (!goToIt) {
        return false;
    }
    if (ShiftSight::ShownSpot() != nullptr) {
        BackToOverview();
    } else {
        SlideTowards(card->transform.position());
    }
    return true;
}

bool AutoPlayer::HandOver() {
    const ShiftSight::Delivery delivery = ShiftSight::NextDelivery(mode == AutoPlayMode::win);
    if (delivery.plate == nullptr) {
        return false;
    }
    const ZoomSpot* shown = ShiftSight::ShownSpot();
    if (shown != delivery.table) {
        if (shown != nullptr) {
            BackToOverview();
        } else {
            Touch(delivery.table->object(), cameraSettleTime);
        }
        return true;
    }
    const auto from = ScreenPoints::Of(delivery.plate->object());
    const auto to = ScreenPoints::Of(delivery.seat->object());
    if (from && to) {
        Play(Gesture::Drag(*from, *to), thinkTime);
    } else {
        Wait(thinkTime);  // the tray is still coming up
    }
    return true;
}

void AutoPlayer::OrderOnTablet(const std::string& mealName, OrderAppManager& tablet) {
    const Catagory* catagory = ShiftSight::CatagoryOfMeal(mealName);
    if (catagory == nullptr) {
        Wait(thinkTime);
        return;
    }
    if (ShiftSight::ShownSpot() != tablet.zoomSpot.Get()) {
        GoToTablet(tablet);
        return;
    }
    tabletControlTried = false;
    OrderFrom(tablet, *catagory, mealName);
}

void AutoPlayer::OrderFrom(OrderAppManager& tablet, const Catagory& catagory,
                           const std::string& meal) {
    std::optional<glm::vec2> at;
    float wait = pageTurnTime;
    if (tablet.currentPage == tablet.mainMenu) {
        const OrderListCell* cell = tablet.catagoryList
                                        ? ShiftSight::CellNamed(*tablet.catagoryList, catagory.name)
                                        : nullptr;
        if (cell != nullptr && ScrollTowards(*tablet.catagoryList, cell->object())) {
            return;
        }
        at = cell != nullptr ? ScreenPoints::Of(cell->object()) : std::nullopt;
    } else if (const engine::Text* title = tablet.catagoryTitle.Get();
               title == nullptr || title->text != catagory.name) {
        // The meals' cells are drawn over the page's back control where they meet it.
        const engine::Object* back =
            tablet.orderScreen ? ShiftSight::Named(tablet.orderScreen->object(), "Back") : nullptr;
        const auto* rect = back != nullptr ? back->GetComponent<engine::RectTransform>() : nullptr;
        if (rect != nullptr && tablet.orderList) {
            // Cells scrolled out of a masked page cover nothing.
            const auto span = PageSpan(*tablet.orderList);
            covers.clear();
            for (const engine::Ref<OrderListCell>& cell : tablet.orderList->cells) {
                if (!cell || !cell->rectTransform) {
                    continue;
                }
                bool onPage = true;
                if (span) {
                    const glm::vec2 middle =
                        ScreenPoints::Of(cell->object()).value_or(glm::vec2(-1.0f));
                    onPage = middle.y >= span->first && middle.y <= span->second;
                }
                if (onPage) {
                    covers.push_back(cell->rectTransform.Get());
                }
            }
            at = ScreenPoints::Uncovered(*rect, covers);
        }
    } else {
        const OrderListCell* cell =
            tablet.orderList ? ShiftSight::CellNamed(*tablet.orderList, meal) : nullptr;
        if (cell != nullptr && ScrollTowards(*tablet.orderList, cell->object())) {
            return;
        }
        at = cell != nullptr ? ScreenPoints::Of(cell->object()) : std::nullopt;
        wait = thinkTime;
    }
    if (at) {
        Play(Gesture::Tap(*at), wait);
    } else {
        Wait(thinkTime);
    }
}

bool AutoPlayer::ScrollTowards(const OrderList& page, const engine::Object& cell) {
    if (page.object().GetComponent<engine::ScrollRect>() == nullptr) {
        return false;
    }
    const auto* view = page.object().GetComponent<engine::RectTransform>();
    const auto middle = ScreenPoints::Of(cell);
    const auto centre = view != nullptr ? ScreenPoints::Of(*view) : std::nullopt;
    const auto span = PageSpan(page);
    if (!middle || !centre || !span) {
        return false;
    }
    const auto [low, high] = *span;
    // A cell whose middle is in view is pressed where it is; else a finger brings it well
    // inside, a quarter of the page from the edge it lay beyond.
    const float edge = 0.05f * (high - low);
    const float margin = 0.25f * (high - low);
    float shift = 0.0f;
    if (middle->y < low + edge) {
        shift = low + margin - middle->y;
    } else if (middle->y > high - edge) {
        shift = high - margin - middle->y;
    } else {
        return false;
    }
    const float longest = 0.6f * (high - low);
    shift = std::clamp(shift, -longest, longest);
    const glm::vec2 from{centre->x, centre->y - 0.5f * shift};
    Play(Gesture::Drag(from, from + glm::vec2{0.0f, shift}), pageTurnTime);
    return true;
}

void AutoPlayer::GoToTablet(OrderAppManager& tablet) {
    // The HUD's control first, as a person would; if the view did not move, the tablet itself.
    tabletControlIdle = tabletControlIdle || tabletControlTried;
    if (!tabletControlIdle) {
        if (const engine::Object* control = ShiftSight::HudControl("TabletButton")) {
            if (const auto at = ScreenPoints::Of(*control)) {
                tabletControlTried = true;
                Play(Gesture::Tap(*at), cameraSettleTime);
                return;
            }
        }
    }
    if (ShiftSight::ShownSpot() != nullptr) {
        BackToOverview();
    } else if (const ZoomSpot* spot = tablet.zoomSpot.Get()) {
        Touch(spot->object(), cameraSettleTime);
    } else {
        Wait(thinkTime);
    }
}

void AutoPlayer::BackToOverview() {
    const engine::Object* control = ShiftSight::HudControl("ZoomOutButton");
    const auto at = control != nullptr ? ScreenPoints::Of(*control) : std::nullopt;
    if (at) {
        Play(Gesture::Tap(*at), cameraSettleTime);
    } else {
        Wait(thinkTime);
    }
}

void AutoPlayer::Touch(const engine::Object& object, float wait) {
    if (const auto at = ScreenPoints::Pressable(object, LayerMasks::clickableMask)) {
        Play(Gesture::Tap(*at), wait);
        return;
    }
    // In sight behind a close-up's spot (the pass's, around its plates): go closer through it.
    const auto seen = ScreenPoints::Of(object);
    const engine::Object* cover =
        seen ? ScreenPoints::FirstHit(*seen, LayerMasks::clickableMask) : nullptr;
    const ZoomSpot* spot = cover != nullptr ? cover->GetComponent<ZoomSpot>() : nullptr;
    if (spot != nullptr && spot != ShiftSight::ShownSpot()) {
        Play(Gesture::Tap(*seen), cameraSettleTime);
    } else if (ShiftSight::ShownSpot() != nullptr) {
        BackToOverview();
    } else {
        SlideTowards(object.transform.position());
    }
}

void AutoPlayer::SlideTowards(glm::vec3 world) {
    const engine::Camera* camera = engine::Camera::main();
    const PlayerSliding* sliding = PlayerSliding::instance.Get();
    if (camera == nullptr || sliding == nullptr || !(sliding->movementPerNormUnit > 0.0f)) {
        Wait(thinkTime);
        return;
    }
    // The overview slides movementPerNormUnit world units per inch the finger moves, the
    // opposite way: a finger moving left brings what lies right into view.
    const float dpi =
        engine::Input::dpi() > 0.0f ? engine::Input::dpi() : PlayerSliding::fallbackDpi;
    const float along =
        glm::dot(world - camera->object().transform.position(), sliding->slidingAxis());
    const float width = static_cast<float>(engine::Screen::width());
    const float reach = longestSlide * width;
    const float move = std::clamp(-along * dpi / sliding->movementPerNormUnit, -reach, reach);
    const auto start = ScreenPoints::Empty({0.5f, slideHeight}, LayerMasks::clickableMask);
    if (start) {
        Play(Gesture::Drag(*start, *start + glm::vec2{move, 0.0f}), cameraSettleTime);
    } else {
        Wait(thinkTime);
    }
}

void AutoPlayer::Play(Gesture next, float wait) {
    gesture = next;
    gesture.QueueNextStep();
    Wait(wait);
}

void AutoPlayer::Wait(float seconds) {
    nextActionAt = engine::Time::time() + seconds;
}

void AutoPlayer::Describe(engine::ComponentType<AutoPlayer>& type) {
    type.Enum("mode", &AutoPlayer::mode, autoPlayModeNames);
}
