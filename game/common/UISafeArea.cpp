/*
 * Turns the input system's safe area into anchor fractions of the canvas each frame, so a change
 * of safe area or canvas size is picked up without an event. The rectangle and its canvas are
 * looked up once, in Awake.
 */
#include "game/common/UISafeArea.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"

UISafeArea::Anchors UISafeArea::AnchorsFor(const engine::Rect& safeArea,
                                           glm::vec2 canvasPixelSize) {
    // On a canvas of 1000 by 2000 pixels, a safe area from (0, 100) to (1000, 1900) gives anchors
    // (0, 0.05) and (1, 0.95).
    return {safeArea.min() / canvasPixelSize, safeArea.max() / canvasPixelSize};
}

void UISafeArea::Awake() {
    rectTransform = engine::Ref(object().GetComponent<engine::RectTransform>());
    canvas = engine::Ref(rectTransform ? rectTransform->canvas() : nullptr);
}

void UISafeArea::Update() {
    engine::RectTransform* rect = rectTransform.Get();
    const engine::Canvas* above = canvas.Get();
    if (rect == nullptr || above == nullptr) {
        ReportOnce("has no rectangle or no canvas above it");
        return;
    }
    const engine::Rect pixels = above->pixelRect();
    // AnchorsFor divides by this size, so an empty canvas must stop here.
    if (pixels.width <= 0.0f || pixels.height <= 0.0f) {
        ReportOnce("sits on an empty canvas");
        return;
    }
    const Anchors anchors = AnchorsFor(engine::Input::safeArea(), pixels.size());
    // Unchanged anchors are the normal case; setting them would lay out the panel every frame.
    if (anchors.min != rect->anchorMin() || anchors.max != rect->anchorMax()) {
        rect->SetAnchors(anchors.min, anchors.max);
    }
}

// Update can fail every frame; the flag keeps that to a single log entry.
void UISafeArea::ReportOnce(const char* problem) {
    if (reported) {
        return;
    }
    reported = true;
    engine::Log::Error("UISafeArea on \"" + object().name + "\" " + problem +
                       "; its anchors stay as they are");
}
