/*
 * Sets the target frame rate once, guarded by a flag that a process state reset clears so the next
 * call works again.
 */
#include "game/service/GameSetup.h"

#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

bool GameSetup::intialized = false;

namespace {

engine::ProcessStateReset resetGameSetup([] { GameSetup::intialized = false; });

}  // namespace

void GameSetup::Intialize() {
    if (intialized) {
        return;
    }
    engine::Time::SetTargetFrameRate(engine::Input::refreshRate());
    intialized = true;
}
