/*
 * Compares the rectangle's height each frame with its width divided by the main camera's aspect,
 * and resizes it only when they differ. When the rectangle, the camera or a usable aspect is
 * missing, the height is left alone and the problem is logged, but Update tries again on the next
 * frame.
 */
#include "game/common/SetAspectBasedHeight.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"

void SetAspectBasedHeight::Awake() {
    rectTransform = engine::Ref(object().GetComponent<engine::RectTransform>());
}

void SetAspectBasedHeight::Update() {
    engine::RectTransform* rect = rectTransform.Get();
    if (rect == nullptr) {
        ReportOnce("has no rectangle");
        return;
    }
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        ReportOnce("finds no main camera");
        return;
    }
    const float aspect = camera->aspect();
    // Written as a negation so that NaN is turned away along with zero and negative values.
    if (!(aspect > 0.0f)) {
        ReportOnce("finds a main camera without an aspect");
        return;
    }
    const engine::Rect current = rect->rect();
    // A width of 1600 at an aspect of 2 gives a height of 800.
    const float height = current.width / aspect;
    // Unchanged is the normal case; resizing would lay out the children every frame.
    if (current.height != height) {
        rect->SetSizeWithCurrentAnchors(engine::RectAxis::Vertical, height);
    }
}

void SetAspectBasedHeight::ReportOnce(const char* problem) {
    // One flag covers all the problems, so only the first one met is logged.
    if (reported) {
        return;
    }
    reported = true;
    engine::Log::Error("SetAspectBasedHeight on \"" + object().name + "\" " + problem +
                       "; its height stays as it is");
}
