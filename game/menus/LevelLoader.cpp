/*
 * Turns each move between scenes into a SceneManager request. The direct loads of a named scene
 * share LoadWithNormalTime, while the transition variants hand their load over as a function to be
 * run later. A restart asks for whichever scene is active, so it serves every kind of level. The
 * only state kept here is the endRunningLevel hook.
 */
#include "game/menus/LevelLoader.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "game/menus/TransitionManager.h"

std::function<void(EndGameReason)> LevelLoader::endRunningLevel;

namespace {

// Registers the return of the hook to empty, the state in which a restart only reloads.
engine::ProcessStateReset resetLevelLoader([] { LevelLoader::endRunningLevel = nullptr; });

// The scale is set along with the request, so a stopped or slowed game does not carry over into
// the next scene.
void LoadWithNormalTime(std::string_view scene) {
    engine::Time::SetTimeScale(1.0f);
    engine::SceneManager::LoadScene(scene);
}

void ReloadCurrentScene() {
    // A copy: the name is replaced when the load is applied.
    const std::string current = engine::SceneManager::ActiveSceneName();
    engine::SceneManager::LoadScene(current);
}

}  // namespace

void LevelLoader::ResetGlobalSettings() {
    engine::Time::SetTimeScale(1.0f);
}

void LevelLoader::RestartLevelWithTransition() {
    // With an empty hook only the ending is skipped; the reload is requested either way. The level
    // is ended before the reload is requested.
    TransitionManager::StartTransition([] {
        // A copy: ending the level may clear the hook while it runs.
        if (auto endLevel = endRunningLevel) {
            endLevel(EndGameReason::Restart);
        }
        ReloadCurrentScene();
    });
}

void LevelLoader::RestartLevel() {
    engine::Time::SetTimeScale(1.0f);
    ReloadCurrentScene();
}

void LevelLoader::LoadTutorialWithTransition() {
    TransitionManager::StartTransition([] { engine::SceneManager::LoadScene(tutorialSceneName); });
}

void LevelLoader::LoadGameWithTransition() {
    // The function is passed, not called: the time scale too keeps its value until the transition
    // runs LoadGame.
    TransitionManager::StartTransition(&LoadGame);
}

void LevelLoader::LoadPairingGameWithTransition() {
    TransitionManager::StartTransition(&LoadPairsWithMode);
}

void LevelLoader::LoadGame() {
    LoadWithNormalTime(gameSceneName);
}
void LevelLoader::LoadMainMenu() {
    LoadWithNormalTime(mainMenuSceneName);
}
void LevelLoader::LoadMenuLoader() {
    LoadWithNormalTime(loadSceneName);
}
void LevelLoader::LoadLanguageSelect() {
    LoadWithNormalTime(languageSelectSceneName);
}
void LevelLoader::LoadTableMakingScene() {
    LoadWithNormalTime(tableMakingSceneName);
}
void LevelLoader::LoadGameModeSelection() {
    LoadWithNormalTime(gameModeSelectionSceneName);
}
void LevelLoader::LoadPairsWithMode() {
    LoadWithNormalTime(pairedWithSceneName);
}
