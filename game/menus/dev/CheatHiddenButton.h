#pragma once

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/tasks/Task.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

// An invisible control that reveals the developer actions. It counts taps and lets the count
// decay by one every 1.8 s of real time; the tap that brings the count to eleven runs
// onTriggered (which shows the developer panel) and starts a new count. Taps slower than the
// decay never get there.
class CheatHiddenButton : public engine::Component {
public:
    // What documents may set on it, call and wire.
    static void Describe(engine::ComponentType<CheatHiddenButton>& type);

    // The sequence completes on the tap that brings the count above this.
    static constexpr int numberOfPressesNeeded = 10;
    // Real time, so a paused game still forgets old taps.
    static constexpr float decaySeconds = 1.8f;

    int counter = 0;
    engine::Event<> onTriggered;

    // Bound to the invisible control.
    void ButtonClicked();
    // Wipes the whole settings store (progress, the stored menu, every other setting) and opens
    // the game-mode selection; a running level is left, not ended.
    void DeleteSave();
    // Every learn-menu level of the catalogue counts as won (tip 0) where it was not, then the
    // game-mode selection opens; a running level is left, not ended.
    void UnlockAllLevels();
    // Ends the running level as won: its score is stored and the end screen shows. Nothing
    // happens when no level runs.
    void WinLevel();

protected:
    void Start() override;

private:
    engine::Task<> Decay();
};
