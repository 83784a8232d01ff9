/*
 * Offers the game modes and sends the player on to the chosen one. Start looks once at whether the
 * catalogue holds any category and switches buttons and notices to match. The mode operations then
 * pair a scene request with a value of MainMenuManager::gameMode. Learning and pairing request the
 * same scene, so the mode alone tells them apart.
 */
#include "game/menus/GameSelectionScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/ui/Button.h"
#include "game/catalogue/MealManager.h"
#include "game/menus/ComingSoonNotice.h"
#include "game/menus/LevelLoader.h"
#include "game/menus/MainMenuManager.h"
#include "game/service/NativeAppAPI.h"

void GameSelectionScreen::Start() {
    // Judged only here: a catalogue filled while this screen is already up does not change it.
    // RetryMenuLoad therefore leaves for the loading scene instead of refreshing in place.
    const bool menuLoaded = !MealManager::allCatagories.empty();
    for (engine::Button* button : {learnMenuButton.Get(), pairingButton.Get()}) {
        if (button != nullptr) {
            button->SetInteractable(menuLoaded);
        }
    }
    // The opposite of the buttons above: these two show exactly when the menu games are greyed.
    // References that are not set are skipped.
    for (engine::Object* shownWithoutMenu : {noMenuNotice.Get(), retryButton.Get()}) {
        if (shownWithoutMenu != nullptr) {
            shownWithoutMenu->SetActive(!menuLoaded);
        }
    }
}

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
    // The scene is looked for before anything is changed, so when it is absent the player stays on
    // this screen with the game mode as it was, notice or not.
    if (!engine::Engine::Current().HasScene(LevelLoader::tableMakingSceneName)) {
        if (ComingSoonNotice* notice = comingSoonNotice.Get()) {
            notice->Show();
        }
        return;
    }
    LevelLoader::LoadTableMakingScene();
    MainMenuManager::gameMode = GameMode::learnMenu;
}

void GameSelectionScreen::RetryMenuLoad() {
    LevelLoader::LoadMenuLoader();
}

void GameSelectionScreen::ExitGame() {
    NativeAppAPI::BackToApp();
}

void GameSelectionScreen::Describe(engine::ComponentType<GameSelectionScreen>& type) {
    type.Field("learnMenuButton", &GameSelectionScreen::learnMenuButton)
        .Field("pairingButton", &GameSelectionScreen::pairingButton)
        .Field("noMenuNotice", &GameSelectionScreen::noMenuNotice)
        .Field("retryButton", &GameSelectionScreen::retryButton)
        .Field("comingSoonNotice", &GameSelectionScreen::comingSoonNotice);
    type.Method("LoadLearnMenu", &GameSelectionScreen::LoadLearnMenu)
        .Method("LoadLearnPairMenu", &GameSelectionScreen::LoadLearnPairMenu)
        .Method("LoadTableSetup", &GameSelectionScreen::LoadTableSetup)
        .Method("RetryMenuLoad", &GameSelectionScreen::RetryMenuLoad)
        .Method("ExitGame", &GameSelectionScreen::ExitGame);
}
