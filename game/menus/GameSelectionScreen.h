#pragma once

#include "engine/core/Component.h"

// The game-mode selection screen; its operations are bound to the screen's buttons.
class GameSelectionScreen : public engine::Component {
public:
    void LoadLearnMenu();
    void LoadLearnPairMenu();
    void LoadTableSetup();
    // Hands the screen back to the host; the game stays loaded behind it.
    void ExitGame();
};
