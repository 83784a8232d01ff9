#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"

namespace engine {
class Canvas;
struct CanvasRaycast;
}  // namespace engine

// Sits on a UI canvas and counts, for each pointer, how many UI elements its latest hit test of
// the canvas found, so that a pointer over the UI never presses the world behind it as well.
// Counts stay until the same pointer is tested again; a lifted finger keeps its last count.
class UIGraphicRaycastCatcher : public engine::Component {
public:
    static constexpr int pointerIdCount = 100;

    // The latest catcher created.
    static engine::Ref<UIGraphicRaycastCatcher> instance;

    // Touch pointer ids 0-99; other ids are not recorded.
    std::array<int, pointerIdCount> pointerIdToNumberOfHits{};
    int mouseNumberOfUIHits = 0;

    // True without a catcher, and for ids that are not recorded.
    static bool PointerNotTouchingUI(int pointerID);
    static bool MouseNotTouchingUI();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void CountHits(const engine::CanvasRaycast& raycast);

    engine::Ref<engine::Canvas> hookedCanvas;
    engine::ListenerId hook = 0;
};
