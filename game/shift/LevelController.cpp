#include "game/shift/LevelController.h"

#include "engine/core/ProcessState.h"

std::shared_ptr<LevelSettings> LevelController::toLoadLevelSettings;
std::shared_ptr<LevelSettings> LevelController::currentLevelSettings;

namespace {

engine::ProcessStateReset resetLevelSettings([] {
    LevelController::toLoadLevelSettings = nullptr;
    LevelController::currentLevelSettings = nullptr;
});

}  // namespace
