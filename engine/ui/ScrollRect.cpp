/*
 * Turns pointer drags into moves of the content's anchored position and lets it coast after
 * release. The drag handlers place the content directly from the pointer, while the per-frame
 * update samples its speed during the drag and spends that speed once the drag is over. Both
 * routes pass through the same clamp, which measures the content in the viewport's space, and then
 * through one setter that holds disabled axes still. Without content nothing moves.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Speeds below this (content units per second) count as stopped.
constexpr float restingSpeed = 1.0f;

}  // namespace

// May return null when neither exists, so callers test the result.
RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* view = viewport.Get()) {
        return view;
    }
    return object().GetComponent<RectTransform>();
}

Rect ScrollRect::ContentBounds(const RectTransform& view, const RectTransform& moved) const {
    const Transform& viewTransform = view.object().transform;
    glm::vec2 lo(0.0f);
    glm::vec2 hi(0.0f);
    const auto corners = moved.GetWorldCorners();
    // The first corner replaces the zero start values, which would otherwise pull the viewport's
    // pivot into the bounds.
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const glm::vec2 p(viewTransform.InverseTransformPoint(corners[i]));
        lo = i == 0 ? p : glm::min(lo, p);
        hi = i == 0 ? p : glm::max(hi, p);
    }
    const glm::vec2 viewSize = view.rect().size();
    // With a viewport 300 high, content 200 high and pivot y 1, the missing 100 is all added
    // below, so the content rests against the top.
    const glm::vec2 shortBy = glm::max(viewSize - (hi - lo), glm::vec2(0.0f));
    lo -= shortBy * moved.pivot();
    hi += shortBy * (glm::vec2(1.0f) - moved.pivot());
    return Rect::FromMinMax(lo, hi);
}

glm::vec2 ScrollRect::ClampOffset(glm::vec2 delta) const {
    const RectTransform* view = Viewport();
    const RectTransform* moved = content.Get();
    if (view == nullptr || moved == nullptr) {
        return glm::vec2(0.0f);
    }
    const Rect viewBounds = view->rect();
    const Rect bounds = ContentBounds(*view, *moved);
    const glm::vec2 lo = bounds.min() + delta;
    const glm::vec2 hi = bounds.max() + delta;
    glm::vec2 offset(0.0f);
    const bool axes[2] = {horizontal, vertical};
    for (int i = 0; i < 2; ++i) {
        if (!axes[i]) {
            continue;
        }
        // The bounds are at least as large as the viewport, so a gap can open at one end only. For
        // a view of 0..100 and content at -50..150, a delta of 70 puts the low edge at 20; the
        // offset is -20 and the net move 50.
        if (lo[i] > viewBounds.min()[i]) {
            offset[i] = viewBounds.min()[i] - lo[i];
        } else if (hi[i] < viewBounds.max()[i]) {
            offset[i] = viewBounds.max()[i] - hi[i];
        }
    }
    return offset;
}

void ScrollRect::MoveContent(glm::vec2 anchoredPosition) {
    RectTransform* moved = content.Get();
    if (moved == nullptr) {
        return;
    }
    const glm::vec2 now = moved->anchoredPosition();
    if (!horizontal) {
        anchoredPosition.x = now.x;
    }
    if (!vertical) {
        anchoredPosition.y = now.y;
    }
    if (anchoredPosition != now) {
        moved->SetAnchoredPosition(anchoredPosition);
    }
}

void ScrollRect::OnInitializePotentialDrag(const PointerEventData&) {
    _velocity = glm::vec2(0.0f);
}

void ScrollRect::OnBeginDrag(const PointerEventData& event) {
    const RectTransform* view = Viewport();
    const RectTransform* moved = content.Get();
    if (view == nullptr || moved == nullptr) {
        return;
    }
    const auto local = view->ScreenPointToLocalPoint(event.position);
    if (!local) {
        return;
    }
    // Drags are measured from these two starts rather than summed per event, so a pointer that
    // overshoots an end must come back by the same distance before the content follows.
    pointerStart = *local;
    contentStart = moved->anchoredPosition();
    previousPosition = contentStart;
    dragging = true;
}

void ScrollRect::OnDrag(const PointerEventData& event) {
    const RectTransform* view = Viewport();
    const RectTransform* moved = content.Get();
    if (!dragging || view == nullptr || moved == nullptr) {
        return;
    }
    const auto local = view->ScreenPointToLocalPoint(event.position);
    if (!local) {
        return;
    }
    glm::vec2 target = contentStart + (*local - pointerStart);
    // The clamp measures the content where it is now, so it takes the step from there, not from
    // the drag's start.
    target += ClampOffset(target - moved->anchoredPosition());
    MoveContent(target);
}

// The velocity is left as sampled; the next update coasts on it.
void ScrollRect::OnEndDrag(const PointerEventData&) {
    dragging = false;
}

void ScrollRect::OnDisable() {
    dragging = false;
    _velocity = glm::vec2(0.0f);
}

void ScrollRect::LateUpdate() {
    RectTransform* moved = content.Get();
    if (moved == nullptr) {
        return;
    }
    const float dt = Time::unscaledDeltaTime();
    if (!dragging && dt > 0.0f) {
        const glm::vec2 start = moved->anchoredPosition();
        glm::vec2 position = start;
        if (inertia) {
            const float kept =
                std::isfinite(decelerationRate) ? std::clamp(decelerationRate, 0.0f, 1.0f) : 0.0f;
            // Raising to the power dt makes the decay independent of frame rate: a rate of 0.135
            // leaves about 0.37 of the speed after half a second.
            _velocity *= std::pow(kept, dt);
            for (int i = 0; i < 2; ++i) {
                // Exponential decay alone would creep on for a long time.
                if (std::abs(_velocity[i]) < restingSpeed) {
                    _velocity[i] = 0.0f;
                }
            }
            position += _velocity * dt;
        } else {
            _velocity = glm::vec2(0.0f);
        }
        // Content that grew or shrank, or coasted into an end, is put back inside; a fling
        // that reaches an end stops there.
        const glm::vec2 offset = ClampOffset(position - start);
        for (int i = 0; i < 2; ++i) {
            if (offset[i] != 0.0f) {
                position[i] += offset[i];
                _velocity[i] = 0.0f;
            }
        }
        MoveContent(position);
    }
    const glm::vec2 now = moved->anchoredPosition();
    if (dragging && inertia && dt > 0.0f) {
        const glm::vec2 frameVelocity = (now - previousPosition) / dt;
        // Smooths the sampled speed: a 0.02 s frame counts for a fifth, one of 0.1 s or more
        // replaces the old value. Holding the pointer still therefore drains the fling.
        _velocity = glm::mix(_velocity, frameVelocity, std::min(1.0f, dt * 10.0f));
    }
    if (!horizontal) {
        _velocity.x = 0.0f;
    }
    if (!vertical) {
        _velocity.y = 0.0f;
    }
    previousPosition = now;
}

void ScrollRect::Describe(ComponentType<ScrollRect>& type) {
    type.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate);
    type.Method("StopMovement", &ScrollRect::StopMovement);
}

}  // namespace engine
