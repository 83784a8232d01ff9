#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

// The game-mode selection screen; its operations are bound to the screen's buttons.
class GameSelectionScreen : public engine::Component {
public:
    // What documents may set on it and call.
    static void Describe(engine::ComponentType<GameSelectionScreen>& type);

    void LoadLearnMenu();
    void LoadLearnPairMenu();
    void LoadTableSetup();
    // Hands the screen back to the host, the game staying loaded behind it; without a host the
    // game closes (NativeAppAPI::BackToApp).
    void ExitGame();
};
