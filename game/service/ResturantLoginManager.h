#pragma once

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
class Text;
}  // namespace engine

// The sign-in screen for runs without a host session: typed or preset accounts, one attempt at
// a time, then the language choice.
class ResturantLoginManager : public engine::Component {
public:
    // What documents may set on it and call.
    static void Describe(engine::ComponentType<ResturantLoginManager>& type);

    static constexpr const char* wrongCredentialsText = "Password or email not correct :(";
    static constexpr const char* networkProblemText = "Network connection problem :(";
    // The language packages' text for a preset button of a build without preset accounts.
    static constexpr const char* noPresetAccountsKey = "signInNoPresets";

    engine::Ref<engine::InputField> loginTextField;
    engine::Ref<engine::InputField> loginPasswordField;
    engine::Ref<engine::Text> loginFailedText;
    engine::Ref<engine::Button> loginButton;
    engine::Ref<engine::Button> defaultLoginButton;
    engine::Ref<engine::Button> ukrainianDefaultLoginButton;

    bool canLogin() const { return _canLogin; }
    // Greys the three sign-in buttons out (false) or makes them usable again.
    void SetCanLogin(bool value);

    void TryLogin();
    void LoginWithDefault();
    void LoginWithDefaultUkrainian();
    void Login(const std::string& email, const std::string& password);
    void LoginAttemptResult(bool success);
    void HideGame();

protected:
    void Start() override;

private:
    void LoginWithPreset(PresetAccounts::Account PresetAccounts::Pair::*account);
    void ShowFailure(const std::string& text);

    bool _canLogin = true;
};
