/*
 * Builds the screen where the player picks a game, as a title over a column of buttons described
 * by one table. A single GameSelectionScreen component carries out the choices, and each row names
 * the method to call on it. The handlers run after this function has returned, so they hold copies
 * and no reference to its locals.
 */
#include "content/scenes/SceneBuilders.h"
#include "content/scenes/ScreenLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/menus/GameSelectionScreen.h"

namespace content {

void BuildGameModeSelectionScene(engine::Engine& engine) {
    engine::Object& canvas = screen::MakeScreen(engine);
    screen::Label(engine, canvas, "Title", {0.0f, 720.0f}, {960.0f, 120.0f}, "chooseGame",
                  screen::titleSize, screen::primary);
    auto* selection = engine.CreateObject("GameSelection").AddComponent<GameSelectionScreen>();
    const engine::Ref<GameSelectionScreen> ref(selection);

    struct Choice {
        const char* name;
        const char* key;
        float y;
        void (GameSelectionScreen::*press)();
        bool leaves;
    };
    const Choice choices[] = {
        {"LearnMenuButton", "gameLearnMenu", 300.0f, &GameSelectionScreen::LoadLearnMenu, false},
        {"PairingButton", "gamePairing", 100.0f, &GameSelectionScreen::LoadLearnPairMenu, false},
        {"TableSettingButton", "gameTableSetting", -100.0f, &GameSelectionScreen::LoadTableSetup,
         false},
        {"ExitButton", "exitButton", -740.0f, &GameSelectionScreen::ExitGame, true},
    };
    for (const Choice& c : choices) {
        // Both builders have the same signature, so either fits one function pointer. Such a
        // pointer carries no default arguments, which is why the size is passed below.
        const auto make = c.leaves ? screen::SecondaryButton : screen::PrimaryButton;
        make(engine, canvas, c.name, {0.0f, c.y}, c.key, screen::buttonSize)
            .onClick.AddListener([ref, press = c.press] {
                // A Ref can be empty, so it is tested before the member pointer is called through
                // it.
                if (ref) {
                    (ref.Get()->*press)();
                }
            });
    }
}

}  // namespace content
