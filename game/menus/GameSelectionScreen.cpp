#include "game/menus/GameSelectionScreen.h"

#include "engine/documents/ComponentType.h"
#include "game/menus/LevelLoader.h"
#include "game/menus/MainMenuManager.h"
#include "game/service/NativeAppAPI.h"

// A load takes effect at the next frame, so a mode set after the request is in place when the
// next scene starts.
void GameSelectionScreen::LoadLearnMenu() {
    MainMenuManager::gameMode = GameMode::learnMenu;
    LevelLoader::LoadMainMenu();
}

void GameSelectionScreen::LoadLearnPairMenu() {
    LevelLoader::LoadMainMenu();
    MainMenuManager::gameMode = GameMode::pairWith;
}

void GameSelectionScreen::LoadTableSetup() {
    LevelLoader::LoadTableMakingScene();
    MainMenuManager::gameMode = GameMode::learnMenu;
}

void GameSelectionScreen::ExitGame() {
    NativeAppAPI::BackToApp();
}

void GameSelectionScreen::Describe(engine::ComponentType<GameSelectionScreen>& type) {
    type.Method("LoadLearnMenu", &GameSelectionScreen::LoadLearnMenu)
        .Method("LoadLearnPairMenu", &GameSelectionScreen::LoadLearnPairMenu)
        .Method("LoadTableSetup", &GameSelectionScreen::LoadTableSetup)
        .Method("ExitGame", &GameSelectionScreen::ExitGame);
}
