#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
template <class T>
class ComponentType;
class Button;
class Object;
}  // namespace engine

class ComingSoonNotice;

// The game-mode selection screen; its operations are bound to the screen's buttons. Without a
// menu (an offline first start with nothing stored) the two menu games cannot be played: their
// buttons are greyed and the notice and the retry button say how to get a menu. Table setting
// needs no menu and stays open.
class GameSelectionScreen : public engine::Component {
public:
    // What documents may set on it and call.
    static void Describe(engine::ComponentType<GameSelectionScreen>& type);

    engine::Ref<engine::Button> learnMenuButton;
    engine::Ref<engine::Button> pairingButton;
    // Shown only while no menu is loaded.
    engine::Ref<engine::Object> noMenuNotice;
    engine::Ref<engine::Object> retryButton;
    // Shown instead of a game whose scene the build does not have yet.
    engine::Ref<ComingSoonNotice> comingSoonNotice;

    void LoadLearnMenu();
    void LoadLearnPairMenu();
    void LoadTableSetup();
    // Back to the loading screen, which asks the back office for the menu again.
    void RetryMenuLoad();
    // Hands the screen back to the host, the game staying loaded behind it; without a host the
    // game closes (NativeAppAPI::BackToApp).
    void ExitGame();

protected:
    void Start() override;
};
