#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class RectTransform;
}  // namespace engine

// Keeps its rectangle's height at its width over the main camera's aspect, so the rectangle
// has the shape of the screen the camera draws.
class SetAspectBasedHeight : public engine::Component {
protected:
    void Awake() override;
    void Update() override;

private:
    void ReportOnce(const char* problem);

    engine::Ref<engine::RectTransform> rectTransform;
    bool reported = false;
};
