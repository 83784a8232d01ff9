#include "game/menus/dev/CheatHiddenButton.h"

#include <algorithm>

#include "engine/documents/ComponentType.h"
#include "engine/tasks/Waits.h"
#include "game/catalogue/SaveManager.h"
#include "game/shift/LevelController.h"
#include "game/shift/hud/GUIController.h"

void CheatHiddenButton::Start() {
    StartTask(Decay());
}

// The task belongs to this component and stops with it, so `this` outlives every resume.
engine::Task<> CheatHiddenButton::Decay() {
    while (true) {
        co_await engine::WaitRealSeconds(decaySeconds);
        counter = std::max(0, counter - 1);
    }
}

void CheatHiddenButton::ButtonClicked() {
    ++counter;
    if (counter > numberOfPressesNeeded) {
        counter = 0;
        onTriggered.Invoke();
    }
}

void CheatHiddenButton::DeleteSave() {
    // Leaving by this way is no end of the level: no result, no analytics event.
    LevelController::LeaveLevel();
    SaveManager::DeleteSave();
}

void CheatHiddenButton::UnlockAllLevels() {
    LevelController::LeaveLevel();
    SaveManager::UnlockAllLevels();
}

// Outside a running level neither call changes anything.
void CheatHiddenButton::WinLevel() {
    // Won from the pause screen: the end screen takes its place.
    GUIController::SetPause(false);
    LevelController::EndGame(EndGameReason::customersServed);
}

void CheatHiddenButton::Describe(engine::ComponentType<CheatHiddenButton>& type) {
    type.Event("onTriggered", &CheatHiddenButton::onTriggered);
    type.Method("ButtonClicked", &CheatHiddenButton::ButtonClicked)
        .Method("DeleteSave", &CheatHiddenButton::DeleteSave)
        .Method("UnlockAllLevels", &CheatHiddenButton::UnlockAllLevels)
        .Method("WinLevel", &CheatHiddenButton::WinLevel);
}
