#pragma once

#include <functional>
#include <string_view>

#include "game/catalogue/EndGameReason.h"

// Every way of moving between scenes. Direct loads reset the time scale to 1 and take effect at
// the start of the next frame; the *WithTransition operations run their load behind the
// transition overlay, once the screen is covered. None of them touches the pause flag.
class LevelLoader {
public:
    static constexpr std::string_view loadSceneName = "LoadScene";
    static constexpr std::string_view languageSelectSceneName = "LanguageSelect";
    static constexpr std::string_view gameModeSelectionSceneName = "GameModeSelection";
    static constexpr std::string_view mainMenuSceneName = "MainMenu";
    static constexpr std::string_view gameSceneName = "GameScene";
    static constexpr std::string_view tutorialSceneName = "Tutorial";
    static constexpr std::string_view pairedWithSceneName = "PairedWith";
    static constexpr std::string_view tableMakingSceneName = "TableMakingScene";

    // Ends the running level with the given reason. Set by the shift controller while a level
    // runs; empty means no level is running.
    static std::function<void(EndGameReason)> endRunningLevel;

    static void ResetGlobalSettings();
    // When covered: ends the running level with Restart, then reloads the current scene.
    static void RestartLevelWithTransition();
    static void RestartLevel();
    static void LoadTutorialWithTransition();
    static void LoadGameWithTransition();
    static void LoadPairingGameWithTransition();
    static void LoadGame();
    static void LoadMainMenu();
    static void LoadMenuLoader();
    static void LoadLanguageSelect();
    static void LoadTableMakingScene();
    static void LoadGameModeSelection();
    static void LoadPairsWithMode();
};
