/*
 * Turns the bubble's resting place into viewport coordinates each late frame, limits them, and
 * converts them back into a world position and a scale. The resting place is worked out anew from
 * the local position saved at start and the current parent, so one frame's shift never feeds the
 * next. Other code may keep writing the local scale, because a value that differs from the last
 * one written here becomes the new base size.
 */
#include "game/shift/dialogue/BubbleFraming.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/render/Camera.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"

void BubbleFraming::Start() {
    homeLocal = object().transform.localPosition();
    popup = engine::Ref(object().GetComponent<CustomerQuestionPopup>());
}

void BubbleFraming::LateUpdate() {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr || referenceDepth <= 0.0f) {
        return;
    }
    engine::Transform& t = object().transform;
    const engine::Object* anchor = object().parent();
    const glm::vec3 home =
        anchor != nullptr ? anchor->transform.TransformPoint(homeLocal) : homeLocal;
    glm::vec3 viewport = camera->WorldToViewportPoint(home);
    if (viewport.z <= 0.0f) {
        // Behind the camera its viewport point is mirrored: hang it at the top of the view.
        viewport = glm::vec3(0.5f, highestAnchor, 0.0f);
    }
    viewport.y = std::min(viewport.y, highestAnchor);
    // With the defaults a speaker at depth 6 gets its bubble at 5; one at 1.5 would get 0.5 and is
    // held at 1.
    viewport.z = std::max(viewport.z - pullIn, nearestDepth);
    const CustomerQuestionPopup* bubble = popup.Get();
    // A speaker out of the view to the side keeps its bubble there: it is another part of
    // the room.
    const bool speakerInView = viewport.x >= 0.0f && viewport.x <= 1.0f;
    // std::clamp needs its low bound not above its high one, hence the check on sideMargin; 0.32
    // gives the range 0.32 to 0.68.
    if (bubble != nullptr && bubble->isOpen() && speakerInView && sideMargin < 0.5f) {
        viewport.x = std::clamp(viewport.x, sideMargin, 1.0f - sideMargin);
    }
    t.SetPosition(camera->ViewportToWorldPoint(viewport));

    const glm::vec3 asked = t.localScale();
    if (asked != writtenScale) {
        ownScale = asked;
    }
    // Depth 5 against a reference of 3 scales by 5/3, which cancels the shrinking by perspective.
    writtenScale = ownScale * (viewport.z / referenceDepth);
    t.SetLocalScale(writtenScale);
}

void BubbleFraming::Describe(engine::ComponentType<BubbleFraming>& type) {
    type.Field("referenceDepth", &BubbleFraming::referenceDepth)
        .Field("highestAnchor", &BubbleFraming::highestAnchor)
        .Field("sideMargin", &BubbleFraming::sideMargin)
        .Field("nearestDepth", &BubbleFraming::nearestDepth)
        .Field("pullIn", &BubbleFraming::pullIn);
}
