#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/ProcessState.h"
#include "engine/events/Event.h"

// The global pause. One manager object, "PauseManager", is made on first use and kept across
// scene loads; its action lists keep every action ever added, so each new HUD adds its own.
// Pausing runs onPause and then freezes game time; unpausing runs onUnPause and then restores
// normal speed.
class PauseManager : public engine::Component {
public:
    static constexpr const char* objectName = "PauseManager";

    static engine::Ref<PauseManager> instance;
    static engine::Event<> onPause;
    static engine::Event<> onUnPause;

    // Makes the manager if there is none.
    static void Initialize();
    static void AddOnpause(std::function<void()> action);
    static void AddOnUnPause(std::function<void()> action);

    // Reading never makes the manager.
    static bool paused() { return _paused; }
    static void SetPaused(bool value);

protected:
    void Awake() override;

private:
    static bool _paused;
    static engine::ProcessStateReset processReset;
};
