/*
 * Keeps the latest UI hit count of each pointer and answers from it whether a pointer is off the
 * UI. While enabled, the catcher listens to the hit tests of the canvas on its own object, and
 * each test overwrites the count of the pointer it was made for. The static queries read those
 * counts through the shared instance, so a pointer that has not been tested yet counts as off the
 * UI.
 */
#include "game/input/UIGraphicRaycastCatcher.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/ui/Canvas.h"
#include "engine/util/Log.h"

engine::Ref<UIGraphicRaycastCatcher> UIGraphicRaycastCatcher::instance;

namespace {

engine::ProcessStateReset resetCatcher([] { UIGraphicRaycastCatcher::instance.Reset(); });

bool Recorded(int pointerID) {
    return pointerID >= 0 && pointerID < UIGraphicRaycastCatcher::pointerIdCount;
}

}  // namespace

bool UIGraphicRaycastCatcher::PointerNotTouchingUI(int pointerID) {
    const UIGraphicRaycastCatcher* catcher = instance.Get();
    // The range check must come before the array read: an id such as -1 or 100 answers true here
    // and never becomes an index.
    return catcher == nullptr || !Recorded(pointerID) ||
           catcher->pointerIdToNumberOfHits[static_cast<std::size_t>(pointerID)] == 0;
}

bool UIGraphicRaycastCatcher::MouseNotTouchingUI() {
    const UIGraphicRaycastCatcher* catcher = instance.Get();
    return catcher == nullptr || catcher->mouseNumberOfUIHits == 0;
}

void UIGraphicRaycastCatcher::Awake() {
    instance = engine::Ref(this);
    pointerIdToNumberOfHits.fill(0);
    mouseNumberOfUIHits = 0;
}

void UIGraphicRaycastCatcher::OnEnable() {
    engine::Canvas* canvas = object().GetComponent<engine::Canvas>();
    if (canvas == nullptr) {
        engine::Log::Error("UIGraphicRaycastCatcher on \"" + object().name +
                           "\": the object has no Canvas, so no UI hits are counted and every "
                           "pointer counts as off the UI; put the catcher on the canvas object");
        return;
    }
    // Remembered so that OnDisable takes the hook off the same canvas it was added to. After the
    // early return above it stays empty, and OnDisable then removes nothing.
    hookedCanvas = engine::Ref(canvas);
    // The hook holds a Ref, not `this`: the canvas may outlive the catcher.
    const engine::Ref<UIGraphicRaycastCatcher> self(this);
    hook = canvas->AddRaycastHook([self](const engine::CanvasRaycast& raycast) {
        if (UIGraphicRaycastCatcher* catcher = self.Get()) {
            catcher->CountHits(raycast);
        }
    });
}

void UIGraphicRaycastCatcher::OnDisable() {
    if (engine::Canvas* canvas = hookedCanvas.Get()) {
        canvas->RemoveRaycastHook(hook);
    }
    hookedCanvas.Reset();
    hook = 0;
}

void UIGraphicRaycastCatcher::CountHits(const engine::CanvasRaycast& raycast) {
    // The results already hold what the canvas's own hit test found under the pointer.
    const int hits = static_cast<int>(raycast.results.size());
    // Any negative id is counted as the mouse. An id of 100 or more matches neither branch and is
    // dropped.
    if (raycast.pointerId < 0) {
        mouseNumberOfUIHits = hits;
    } else if (Recorded(raycast.pointerId)) {
        pointerIdToNumberOfHits[static_cast<std::size_t>(raycast.pointerId)] = hits;
    }
}
