#include "game/shift/LevelController.h"

#include "engine/core/ProcessState.h"

engine::Ref<LevelController> LevelController::instance;
bool LevelController::inGame = false;
std::int32_t LevelController::mistakes = 0;
std::shared_ptr<LevelSettings> LevelController::toLoadLevelSettings;
std::shared_ptr<LevelSettings> LevelController::currentLevelSettings;

namespace {

engine::ProcessStateReset resetLevelController([] {
    LevelController::instance = {};
    LevelController::inGame = false;
    LevelController::mistakes = 0;
    LevelController::toLoadLevelSettings = nullptr;
    LevelController::currentLevelSettings = nullptr;
});

}  // namespace

float LevelController::timeLeft() {
    const LevelController* live = instance.Get();
    return live != nullptr ? live->_timeLeft : 0.0f;
}

float LevelController::timeSinceStart() {
    const LevelController* live = instance.Get();
    return live != nullptr ? live->levelTime - live->_timeLeft : 0.0f;
}

float LevelController::normalizedLevelTime() {
    // A zero length would make the music's pitch NaN for the whole shift.
    if (!instance || currentLevelSettings == nullptr || currentLevelSettings->levelLength <= 0.0f) {
        return 0.0f;
    }
    return timeSinceStart() / currentLevelSettings->levelLength;
}

float LevelController::tip() {
    const LevelController* live = instance.Get();
    return live != nullptr ? live->_tip : 0.0f;
}
