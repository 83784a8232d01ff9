/*
 * Builds a tap or drag as a fixed list of steps, then sends one to the input per call, so a caller
 * must keep calling each frame until done().
 */
#include "game/shift/autoplay/Gesture.h"

#include "engine/input/InputEvent.h"
#include "engine/input/InputService.h"

Gesture Gesture::Tap(glm::vec2 at) {
    Gesture tap;
    tap.Add(Step::down, at);
    tap.Add(Step::up, at);
    return tap;
}

Gesture Gesture::Drag(glm::vec2 from, glm::vec2 to) {
    Gesture drag;
    drag.Add(Step::down, from);
    // Starts at 1 because the down step already stands at `from`: move 3 of 6 is halfway and move
    // 6 is exactly `to`. Down, six moves and up fill all 8 places.
    for (std::size_t i = 1; i <= dragMoves; ++i) {
        drag.Add(Step::move,
                 glm::mix(from, to, static_cast<float>(i) / static_cast<float>(dragMoves)));
    }
    drag.Add(Step::up, to);
    return drag;
}

void Gesture::QueueNextStep() {
    if (done()) {
        return;
    }
    const Touch& touch = touches[next++];
    using engine::InputEventType;
    const InputEventType type = touch.step == Step::down   ? InputEventType::FingerDown
                                : touch.step == Step::move ? InputEventType::FingerMove
                                                           : InputEventType::FingerUp;
    engine::InputService::Current().Queue(engine::InputEvent::Finger(type, finger, touch.at));
}
