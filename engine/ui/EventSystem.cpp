/*
 * Turns raw pointer positions into handler calls on objects. Each pointer entry point updates that
 * pointer's record with Track, hit-tests through RaycastAll, then climbs from the front hit to the
 * nearest object with a suitable handler and sends the event there. A press stores its press and
 * drag objects in the record; moves and the release work from those, not from what lies under the
 * pointer by then. Release is the common end of a press, whether by lifting, cancelling or a
 * second press.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Object.h"
#include "engine/render/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// A component that hears UI events: enabled, active, and not being destroyed.
bool Hears(const Component& c) {
    return c.isActiveAndEnabled() && !c.destroyRequested();
}

// The nearest object from `from` upwards with a hearing component implementing H.
template <class H>
Object* FindHandler(Object* from) {
    for (Object* o = from; o != nullptr; o = o->parent()) {
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            Component* c = o->GetComponentAt(i);
            // An object whose only handlers are disabled is passed over, so the event goes on to
            // an ancestor.
            if (Hears(*c) && dynamic_cast<H*>(c) != nullptr) {
                return o;
            }
        }
    }
    return nullptr;
}

// Calls `call` on every hearing component of `target` implementing H. The count is read again
// after each call: a handler may add components, or destroy some, which then hear no more.
template <class H, class Call>
void Send(Object* target, Call&& call) {
    if (target == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < target->componentCount(); ++i) {
        Component* c = target->GetComponentAt(i);
        if (!Hears(*c)) {
            continue;
        }
        if (auto* handler = dynamic_cast<H*>(c)) {
            call(*handler);
        }
    }
}

}  // namespace

EventSystem::EventSystem(Engine&) {}

EventSystem& EventSystem::Current() {
    return Engine::Current().Service<EventSystem>();
}

float EventSystem::DragThresholdPixels() const {
    return dragThreshold * Screen::DesignFitScale();
}

void EventSystem::RaycastAll(int pointerId, glm::vec2 screenPosition,
                             std::vector<UIRaycastResult>& results) {
    results.clear();
    Canvas::CollectInDrawOrder(canvases);
    // The split relies on the draw order placing world-space canvases before overlays.
    const auto firstOverlay = std::find_if(canvases.begin(), canvases.end(), [](Canvas* c) {
        return c->renderMode == RenderMode::ScreenSpaceOverlay;
    });
    // Walked backwards, because the overlay drawn last lies on top and must report its hits first.
    for (auto it = canvases.end(); it != firstOverlay;) {
        (*--it)->Raycast(pointerId, screenPosition, results);
    }
    // Hits before this index belong to overlays and keep their order; only those from here on are
    // sorted by distance.
    const std::size_t firstWorldHit = results.size();
    for (auto it = canvases.begin(); it != firstOverlay; ++it) {
        (*it)->Raycast(pointerId, screenPosition, results);
    }
    // Nearest first, equal distances in draw order. An insertion sort: the hits are few, and
    // std::stable_sort would take a heap buffer for them at every press.
    const auto nearer = [](const UIRaycastResult& a, const UIRaycastResult& b) {
        return a.distance < b.distance;
    };
    const auto worldHits = results.begin() + static_cast<std::ptrdiff_t>(firstWorldHit);
    for (auto it = worldHits; it != results.end(); ++it) {
        // upper_bound places a hit behind those of equal distance, which keeps the sort stable:
        // distances 5, 3, 5 become 3, 5, 5 with the two fives in their first order.
        std::rotate(std::upper_bound(worldHits, it, *it, nearer), it, std::next(it));
    }
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    // Reads the count HitTest stored, so a direct RaycastAll does not change the answer, and a
    // pointer not seen yet is over nothing.
    const auto it = pointers.find(pointerId);
    return it != pointers.end() && it->second.hitCount > 0;
}

void EventSystem::SetSelectedObject(Object* object) {
    if (selecting) {
        Log::Error(
            "EventSystem.SetSelectedObject: called while the selection is changing; "
            "ignored (select from outside OnSelect / OnDeselect)");
        return;
    }
    Object* old = selected.Get();
    if (old == object) {
        return;
    }
    selecting = true;
    // Changed before the handlers run, so OnDeselect and OnSelect both see the new selection. The
    // selecting flag stays up through both calls and turns away nested changes.
    selected = Ref(object);
    Send<SelectHandler>(old, [](SelectHandler& h) { h.OnDeselect(); });
    Send<SelectHandler>(object, [](SelectHandler& h) { h.OnSelect(); });
    selecting = false;
}

EventSystem::Pointer& EventSystem::Track(int pointerId, glm::vec2 screenPosition) {
    Pointer& p = pointers[pointerId];
    // A pointer's first position has nothing to be compared with, so its delta is zero instead of
    // a jump from the origin.
    p.delta = p.seen ? screenPosition - p.position : glm::vec2(0.0f);
    p.position = screenPosition;
    p.seen = true;
    return p;
}

Object* EventSystem::HitTest(int pointerId, Pointer& pointer) {
    RaycastAll(pointerId, pointer.position, hits);
    pointer.hitCount = hits.size();
    return hits.empty() ? nullptr : &hits.front().graphic->object();
}

void EventSystem::PointerDown(int pointerId, glm::vec2 screenPosition) {
    if (Pointer& held = pointers[pointerId]; held.pressed) {
        // A second press without a release: the first one ends here, without a click.
        Release(pointerId, held, nullptr, false);
    }
    // Track comes after the forced release, so that release still carries the old position. The
    // reference stays valid while handlers run, because std::map does not move its entries when
    // others are added.
    Pointer& p = Track(pointerId, screenPosition);
    p.pressPosition = screenPosition;
    Object* hovered = HitTest(pointerId, p);
    const PointerEventData event{pointerId, p.position, p.delta, p.pressPosition, hovered};

    // Pressing inside the selected object keeps it selected; pressing anywhere else, empty space
    // included, clears the selection. Nothing new is selected here.
    if (FindHandler<SelectHandler>(hovered) != selected.Get()) {
        SetSelectedObject(nullptr);
    }
    Object* drag = FindHandler<DragHandler>(hovered);
    Send<DragHandler>(drag, [&](DragHandler& h) { h.OnInitializePotentialDrag(event); });
    Object* press = FindHandler<PointerDownHandler>(hovered);
    Send<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.OnPointerDown(event); });
    // An object that only listens for clicks must still be remembered as the press, or Release
    // could not match it.
    if (press == nullptr) {
        press = FindHandler<PointerClickHandler>(hovered);
    }
    p.pressed = true;
    p.dragging = false;
    p.eligibleForClick = true;
    p.press = Ref(press);
    p.drag = Ref(drag);
}

void EventSystem::PointerMove(int pointerId, glm::vec2 screenPosition) {
    Pointer& p = Track(pointerId, screenPosition);
    Object* hovered = HitTest(pointerId, p);
    if (!p.pressed) {
        return;
    }
    const PointerEventData event{pointerId, p.position, p.delta, p.pressPosition, hovered};
    Object* drag = p.drag.Get();
    // The distance is measured from the press position, not summed over moves, so jitter around
    // one spot does not start a drag.
    if (drag != nullptr && !p.dragging &&
        glm::length(p.position - p.pressPosition) >= DragThresholdPixels()) {
        p.dragging = true;
        Send<DragHandler>(drag, [&](DragHandler& h) { h.OnBeginDrag(event); });
        // When a different object takes over the drag, such as a scrolling parent of a button, the
        // pressed one gets its OnPointerUp now and loses its click. Clearing press first keeps
        // Release from sending a second one.
        if (Object* press = p.press.Get(); press != nullptr && press != drag) {
            p.press.Reset();
            p.eligibleForClick = false;
            Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(event); });
        }
    }
    // Checked afresh because a handler above may have ended the press. The move that starts a drag
    // also sends its first OnDrag.
    if (p.dragging) {
        Send<DragHandler>(p.drag.Get(), [&](DragHandler& h) { h.OnDrag(event); });
    }
}

void EventSystem::PointerUp(int pointerId, glm::vec2 screenPosition) {
    Pointer& p = Track(pointerId, screenPosition);
    Object* hovered = HitTest(pointerId, p);
    if (p.pressed) {
        Release(pointerId, p, hovered, true);
    }
}

void EventSystem::PointerCancel(int pointerId) {
    const auto it = pointers.find(pointerId);
    if (it != pointers.end() && it->second.pressed) {
        Release(pointerId, it->second, nullptr, false);
    }
}

void EventSystem::Release(int pointerId, Pointer& pointer, Object* hovered, bool canClick) {
    // The record is reset before any handler runs, so a handler may press again.
    Object* press = pointer.press.Get();
    // A press that never passed the threshold got no OnBeginDrag, so it gets no OnEndDrag either.
    Object* drag = pointer.dragging ? pointer.drag.Get() : nullptr;
    // The handler is looked up from the hovered object, so letting go over a child of the pressed
    // object still clicks, as long as no nearer click handler lies between.
    const bool click = canClick && pointer.eligibleForClick && press != nullptr &&
                       FindHandler<PointerClickHandler>(hovered) == press;
    const PointerEventData event{pointerId, pointer.position, pointer.delta, pointer.pressPosition,
                                 hovered};
    pointer.pressed = false;
    pointer.dragging = false;
    pointer.eligibleForClick = false;
    pointer.press.Reset();
    pointer.drag.Reset();

    Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(event); });
    if (click) {
        Send<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(event); });
    }
    Send<DragHandler>(drag, [&](DragHandler& h) { h.OnEndDrag(event); });
}

}  // namespace engine
