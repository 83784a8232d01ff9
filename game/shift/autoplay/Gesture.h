#pragma once

#include <array>
#include <cstddef>

#include <glm/glm.hpp>

// One finger's touch as a person makes it, played into the engine's input one step a frame:
// down, the moves of a drag, up. Holds no heap memory, so a player can make one every action.
class Gesture {
public:
    // The finger the built-in player touches with.
    static constexpr int finger = 0;
    // A drag moves in this many frames from its start to its end, so what follows the finger
    // (a plate, the sliding camera) sees it travel.
    static constexpr std::size_t dragMoves = 6;

    Gesture() = default;
    // Down in one frame, up in the next.
    static Gesture Tap(glm::vec2 at);
    // Down at `from`, moved in dragMoves frames to `to`, up there in the frame after.
    static Gesture Drag(glm::vec2 from, glm::vec2 to);

    bool done() const { return next >= count; }
    // Queues the gesture's next step in the running engine's input; nothing once done.
    void QueueNextStep();

private:
    enum class Step { down, move, up };
    struct Touch {
        Step step = Step::down;
        glm::vec2 at{0.0f};
    };

    void Add(Step step, glm::vec2 at) { touches[count++] = {step, at}; }

    std::array<Touch, dragMoves + 2> touches{};
    std::size_t count = 0;
    std::size_t next = 0;
};
