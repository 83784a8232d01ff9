/*
 * Builds the sign-in screen and wires it to one ResturantLoginManager. The manager is created
 * first, because the button handlers capture a Ref to it. As the controls are made, the manager in
 * turn receives Refs to the fields, the failure label and the three login buttons. The typed
 * account and the two ready-made ones each go to their own method of the manager, and so does
 * leaving.
 */
#include "content/scenes/SceneBuilders.h"
#include "content/scenes/ScreenLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/service/ResturantLoginManager.h"

namespace content {

void BuildSignInScene(engine::Engine& engine) {
    engine::Object& canvas = screen::MakeScreen(engine);
    auto* manager = engine.CreateObject("SignIn").AddComponent<ResturantLoginManager>();
    const engine::Ref<ResturantLoginManager> ref(manager);

    screen::Label(engine, canvas, "Title", {0.0f, 720.0f}, {960.0f, 120.0f}, "signInTitle",
                  screen::titleSize, screen::primary);
    // The form's card holds the failure line too: its tomato reads better on white than on paper.
    screen::Card(engine, canvas, "FormCard", {0.0f, 355.0f}, {920.0f, 480.0f});
    // The fields are children of the panel and not of the card, so their positions count from the
    // middle of the screen. The card spans 115 to 595; the email field takes 395 to 545 and the
    // password field 215 to 365, which leaves 30 between them.
    manager->loginTextField =
        engine::Ref(&screen::Field(engine, canvas, "Email", {0.0f, 470.0f}, "signInEmail", false));
    manager->loginPasswordField = engine::Ref(
        &screen::Field(engine, canvas, "Password", {0.0f, 290.0f}, "signInPassword", true));
    // The failure texts are set by the manager, in the design's own words.
    manager->loginFailedText =
        engine::Ref(&screen::Label(engine, canvas, "Failure", {0.0f, 150.0f}, {960.0f, 90.0f}, "",
                                   screen::bodySize, screen::danger));

    engine::Button& signIn =
        screen::PrimaryButton(engine, canvas, "SignInButton", {0.0f, 0.0f}, "signInButton");
    // Ref is captured by copy, since the local one ends with this function while the button keeps
    // the handler.
    signIn.onClick.AddListener([ref] {
        if (ref) {
            ref->TryLogin();
        }
    });
    engine::Button& preset = screen::PrimaryButton(engine, canvas, "DefaultAccountButton",
                                                   {0.0f, -260.0f}, "signInDefault");
    // This handler and the next do not read the form; they only call the manager's method for
    // their account.
    preset.onClick.AddListener([ref] {
        if (ref) {
            ref->LoginWithDefault();
        }
    });
    engine::Button& demo =
        screen::PrimaryButton(engine, canvas, "DemoAccountButton", {0.0f, -440.0f}, "signInDemo");
    demo.onClick.AddListener([ref] {
        if (ref) {
            ref->LoginWithDefaultUkrainian();
        }
    });
    // The manager needs the buttons themselves besides their presses. The exit button is not
    // handed over.
    manager->loginButton = engine::Ref(&signIn);
    manager->defaultLoginButton = engine::Ref(&preset);
    manager->ukrainianDefaultLoginButton = engine::Ref(&demo);

    engine::Button& exit =
        screen::SecondaryButton(engine, canvas, "ExitButton", {0.0f, -740.0f}, "exitButton");
    exit.onClick.AddListener([ref] {
        if (ref) {
            ref->HideGame();
        }
    });
}

}  // namespace content
