#pragma once

#include <functional>

namespace engine {

// Process-wide state (the game's static members) registers a reset here. Every Engine runs
// all resets when it starts, so each test and each headless run begins as a fresh process.
class ProcessState {
public:
    static void Register(std::function<void()> reset);
    static void ResetAll();
};

// Registers a reset at static-initialisation time: `static ProcessStateReset r([] { ... });`
struct ProcessStateReset {
    explicit ProcessStateReset(std::function<void()> reset) {
        ProcessState::Register(std::move(reset));
    }
};

}  // namespace engine
