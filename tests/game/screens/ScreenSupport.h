#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputService.h"
#include "engine/ui/RectTransform.h"

namespace screentest {

// The centre of a UI object on an overlay canvas, in screen pixels.
inline glm::vec2 ScreenCentre(engine::Object& o) {
    const auto corners = engine::RectTransform::Of(o).GetWorldCorners();
    return (glm::vec2(corners[0]) + glm::vec2(corners[2])) / 2.0f;
}

// A mouse click at `at` through the input layer: down in one frame, up in the next.
inline void Click(engine::Engine& engine, glm::vec2 at) {
    auto& input = engine.Service<engine::InputService>();
    input.Queue(engine::InputEvent::Mouse(engine::InputEventType::MouseMove, at));
    input.Queue(engine::InputEvent::Mouse(engine::InputEventType::MouseDown, at));
    engine.Frame(1.0f / 60.0f);
    input.Queue(engine::InputEvent::Mouse(engine::InputEventType::MouseUp, at));
    engine.Frame(1.0f / 60.0f);
}

}  // namespace screentest
