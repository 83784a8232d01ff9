/*
 * Keeps the places the camera can zoom into in a list sorted by world x, and runs the zoom into
 * and out of each one. Awake inserts a spot and OnDestroy removes it, which lets the static
 * lookups find the nearest spot or its neighbour by position in the list. Clicked asks
 * CameraTableZoom for the close-up and disables the spot's collider; CameraReleased enables it
 * again.
 */
#include "game/camera/ZoomSpot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/documents/ComponentType.h"
#include "engine/physics/Collider.h"
#include "game/camera/CameraTableZoom.h"
#include "game/camera/PlayerSliding.h"

std::vector<engine::Ref<ZoomSpot>> ZoomSpot::orderedInstances;

namespace {

engine::ProcessStateReset resetSpots([] { ZoomSpot::orderedInstances.clear(); });

float WorldX(const ZoomSpot& spot) {
    return spot.object().transform.position().x;
}

// Index of the live spot nearest to x in orderedInstances, the earlier on a tie; -1 when none.
int NearestIndex(float x) {
    int nearest = -1;
    float nearestDistance = 0.0f;
    for (std::size_t i = 0; i < ZoomSpot::orderedInstances.size(); ++i) {
        const ZoomSpot* spot = ZoomSpot::orderedInstances[i].Get();
        // A handle can outlive its spot, so dead entries are passed over without disturbing the
        // indices of the others.
        if (spot == nullptr) {
            continue;
        }
        const float distance = std::abs(WorldX(*spot) - x);
        if (nearest < 0 || distance < nearestDistance) {
            nearest = static_cast<int>(i);
            nearestDistance = distance;
        }
    }
    return nearest;
}

// The first live spot from `index` on, stepping by `step`; none past either end.
ZoomSpot* LiveFrom(int index, int step) {
    const int count = static_cast<int>(ZoomSpot::orderedInstances.size());
    // The start may already lie outside the list, such as -1 when stepping down from the first
    // spot; the loop then does not run and the result is null.
    for (int i = index; i >= 0 && i < count; i += step) {
        if (ZoomSpot* spot = ZoomSpot::orderedInstances[static_cast<std::size_t>(i)].Get()) {
            return spot;
        }
    }
    return nullptr;
}

}  // namespace

glm::vec3 ZoomSpot::ZoomPosition() const {
    if (const engine::Object* point = zoomPointOverride.Get()) {
        return point->transform.position();
    }
    return object().transform.position() + defaultZoomOffset;
}

glm::vec3 ZoomSpot::CamForward() const {
    if (const engine::Object* point = zoomPointOverride.Get()) {
        return point->transform.forward();
    }
    // Without an override the camera sits at the default offset: look back at the spot.
    return glm::normalize(-defaultZoomOffset);
}

void ZoomSpot::SetMouseSource(std::shared_ptr<MouseSource> source) {
    ClickableButton::SetMouseSource(std::move(source));
    pressedByPointer = true;
}

void ZoomSpot::Clicked() {
    // Cleared before the zoom can be refused, so a refused press does not make a later zoom from
    // code count as a pointer's press.
    const bool pressed = std::exchange(pressedByPointer, false);
    if (!CameraTableZoom::SetCurrentZoomSpot(ZoomPosition(), this)) {
        return;
    }
    if (engine::Collider* collider = coll.Get()) {
        // Must come before ReCast below, or the repeated ray would hit this spot again instead of
        // what lies behind it.
        collider->SetEnabled(false);
    }
    onZoomed.Invoke();
    if (pressed && mouseSource) {
        // Keeps the source alive while the press changes hands (it may release this spot).
        const std::shared_ptr<MouseSource> source = mouseSource;
        source->ReCast();
    }
}

void ZoomSpot::OverrideZoomSpot() {
    if (PlayerSliding* sliding = PlayerSliding::instance.Get()) {
        // Giving the camera to the overview first lets the zoom go ahead while another spot is
        // shown.
        sliding->TakeOverControl();
    }
    Clicked();
}

void ZoomSpot::CameraReleased() {
    if (engine::Collider* collider = coll.Get()) {
        collider->SetEnabled(true);
    }
    onUnZoomed.Invoke();
}

ZoomSpot* ZoomSpot::NearestZoomSpotToX(float x) {
    const int index = NearestIndex(x);
    return index < 0 ? nullptr : orderedInstances[static_cast<std::size_t>(index)].Get();
}

ZoomSpot* ZoomSpot::ZoomSpotToJumpTo(float fromX, float jumpDirection) {
    const int index = NearestIndex(fromX);
    if (index < 0) {
        return nullptr;
    }
    // With spots at x 0, 4 and 9 and fromX 5, the nearest is 4; a positive jumpDirection gives 0,
    // otherwise 9. From x 10 with a negative one there is nothing beyond, so 9 itself is returned.
    const int step = jumpDirection > 0.0f ? -1 : 1;
    ZoomSpot* neighbour = LiveFrom(index + step, step);
    return neighbour != nullptr ? neighbour
                                : orderedInstances[static_cast<std::size_t>(index)].Get();
}

void ZoomSpot::Awake() {
    // Dead handles go first because the search below dereferences each entry.
    std::erase_if(orderedInstances, [](const engine::Ref<ZoomSpot>& spot) { return !spot; });
    const float x = WorldX(*this);
    // Stopping at the first strictly greater x puts a spot behind those with an equal x. The order
    // is fixed here and is not updated if a spot moves later.
    const auto after = std::ranges::find_if(
        orderedInstances, [x](const engine::Ref<ZoomSpot>& spot) { return WorldX(*spot) > x; });
    orderedInstances.insert(after, engine::Ref(this));
    coll = engine::Ref(object().GetComponent<engine::Collider>());
    // Puts listeners into the zoomed-out state from the start, before any zoom has happened.
    onUnZoomed.Invoke();
}

void ZoomSpot::OnDestroy() {
    std::erase(orderedInstances, engine::Ref(this));
}

void ZoomSpot::Describe(engine::ComponentType<ZoomSpot>& type) {
    type.Field("zoomPointOverride", &ZoomSpot::zoomPointOverride)
        .Field("trayPoint", &ZoomSpot::trayPoint)
        .Field("clickOutsideToZoomOut", &ZoomSpot::clickOutsideToZoomOut);
    type.Method("Clicked", &ZoomSpot::Clicked)
        .Method("OverrideZoomSpot", &ZoomSpot::OverrideZoomSpot)
        .Event("onZoomed", &ZoomSpot::onZoomed)
        .Event("onUnZoomed", &ZoomSpot::onUnZoomed);
}
