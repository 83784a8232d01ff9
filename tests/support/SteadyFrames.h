#pragma once

#include <cstdint>

namespace engine {
class Engine;
}

namespace testsupport {

// Tells a running engine's steady frames from its moments. A moment is a frame in which an
// object or component was made, destroyed, shown or hidden, or a finger went down (a press
// makes its hold), and the frame right after one, where what was made starts. Moments may
// allocate; steady frames, the bulk of a running scene, must not.
class SteadyFrames {
public:
    // Starts from the engine's scene as it is now.
    explicit SteadyFrames(const engine::Engine& engine);

    // Called after each frame: whether that frame was steady.
    bool Next(const engine::Engine& engine);

private:
    std::uint64_t print;
    bool afterMoment = true;
};

}  // namespace testsupport
