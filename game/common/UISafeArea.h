#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Rect.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

// Keeps its rectangle's anchors on the screen's safe area (clear of notches and system bars),
// measured against the nearest canvas above it.
class UISafeArea : public engine::Component {
public:
    struct Anchors {
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
    };

    // The anchors that cover `safeArea` on a canvas of `canvasPixelSize` pixels; the size must
    // not be zero on either axis.
    static Anchors AnchorsFor(const engine::Rect& safeArea, glm::vec2 canvasPixelSize);

protected:
    void Awake() override;
    void Update() override;

private:
    void ReportOnce(const char* problem);

    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::Canvas> canvas;
    bool reported = false;
};
