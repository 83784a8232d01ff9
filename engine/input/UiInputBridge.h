#pragma once

#include "engine/input/InputState.h"

namespace engine {

class EventSystem;

// Hands a frame's input to the UI: each touch's change under its finger id, the mouse's under
// EventSystem::mousePointerId (a move only when it moved without pressing or releasing), then
// typed text, erasing and Enter (Submit) to the focused InputField, in order; Tab moves the
// focus to the next field (Shift+Tab to the one before, see FocusOrder.h). The world reads the same
// frame through Input, so UI controls and world clicks come from one input.
//
// Returns whether an InputField has the focus afterwards, that is, whether typed text is wanted.
bool FeedEventSystem(const InputState& state, EventSystem& events);

}  // namespace engine
