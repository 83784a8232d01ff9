#pragma once

#include "game/catalogue/LevelSettings.h"

// The main menu of categories and difficulties. Only its process-wide game mode exists so far;
// the menu itself comes later.
class MainMenuManager {
public:
    // The mode the main menu shows; set by the game-mode selection screen.
    static GameMode gameMode;
};
