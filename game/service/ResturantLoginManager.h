#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/service/PresetAccounts.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

namespace engine {
class Button;
class InputField;
class Object;
class Text;
}  // namespace engine

// The sign-in screen for runs without a host session: typed or preset accounts, one attempt at
// a time, then the language choice. A start that still has the sign-in of an earlier one goes
// straight on (to the loading screen when a language was chosen before); the e-mail of the last
// typed sign-in is filled in; without the network, a stored menu can be played.
class ResturantLoginManager : public engine::Component {
public:
    // What documents may set on it and call.
    static void Describe(engine::ComponentType<ResturantLoginManager>& type);

    // The language packages' texts of the failures.
    static constexpr const char* wrongCredentialsKey = "signInWrongCredentials";
    static constexpr const char* networkProblemKey = "signInNoNetwork";
    // Holds "{minutes}", the wait rounded up to whole minutes.
    static constexpr const char* throttledKey = "signInThrottled";
    static constexpr const char* throttledLaterKey = "signInThrottledLater";
    // For a preset button of a build without preset accounts.
    static constexpr const char* noPresetAccountsKey = "signInNoPresets";
    // The settings store's entry of the e-mail of the last typed sign-in that succeeded. Not a
    // secret, but never logged.
    static constexpr const char* rememberedEmailKey = "LOGIN_EMAIL";

    engine::Ref<engine::InputField> loginTextField;
    engine::Ref<engine::InputField> loginPasswordField;
    engine::Ref<engine::Text> loginFailedText;
    engine::Ref<engine::Button> loginButton;
    engine::Ref<engine::Button> defaultLoginButton;
    engine::Ref<engine::Button> ukrainianDefaultLoginButton;
    // Shown while a sign-in has failed for want of the network and a stored menu can be played.
    engine::Ref<engine::Object> savedMenuButton;

    bool canLogin() const { return _canLogin; }
    // Greys the three sign-in buttons out (false) or makes them usable again.
    void SetCanLogin(bool value);

    void TryLogin();
    void LoginWithDefault();
    void LoginWithDefaultUkrainian();
    void Login(const std::string& email, const std::string& password);
    void LoginAttemptResult(bool success);
    // The saved-menu button: on to the loading screen, which falls back to the stored menu.
    void PlayWithSavedMenu();
    // The exit button (NativeAppAPI::BackToApp).
    void HideGame();

    // The failure text of a throttled sign-in: the wait in minutes, rounded up and at least 1,
    // or a wait of unknown length.
    static std::string ThrottledMessage(std::optional<long> seconds);

protected:
    void Start() override;

private:
    void LoginWithPreset(PresetAccounts::Account PresetAccounts::Pair::*account);
    void ShowFailure(const std::string& text);
    void OfferSavedMenu(bool offer);
    void FillInRememberedEmail();
    static std::string FailureMessage();

    bool _canLogin = true;
    // Whether the running attempt uses the typed e-mail, which a success remembers (a preset's
    // never is).
    bool typedSignIn = false;
};
