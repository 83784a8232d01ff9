#include "game/service/ResturantLoginManager.h"

#include "engine/documents/ComponentType.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/localisation/LocalizationManager.h"
#include "game/menus/LevelLoader.h"
#include "game/service/GameSetup.h"
#include "game/service/MenuGetter.h"
#include "game/service/NativeAppAPI.h"
#include "game/service/PresetAccounts.h"

void ResturantLoginManager::SetCanLogin(bool value) {
    _canLogin = value;
    for (const auto& button : {loginButton, defaultLoginButton, ukrainianDefaultLoginButton}) {
        if (engine::Button* b = button.Get()) {
            b->SetInteractable(value);
        }
    }
}

void ResturantLoginManager::Start() {
    SetCanLogin(true);
    ShowFailure("");
    GameSetup::Intialize();
}

void ResturantLoginManager::TryLogin() {
    if (!_canLogin) {
        return;
    }
    const engine::InputField* email = loginTextField.Get();
    const engine::InputField* password = loginPasswordField.Get();
    Login(email != nullptr ? email->text() : "", password != nullptr ? password->text() : "");
}

void ResturantLoginManager::LoginWithDefault() {
    LoginWithPreset(&PresetAccounts::Pair::defaultAccount);
}

void ResturantLoginManager::LoginWithDefaultUkrainian() {
    LoginWithPreset(&PresetAccounts::Pair::demoAccount);
}

void ResturantLoginManager::LoginWithPreset(
    PresetAccounts::Account PresetAccounts::Pair::*account) {
    if (!_canLogin) {
        return;
    }
    if (const auto accounts = PresetAccounts::Load()) {
        const PresetAccounts::Account& chosen = (*accounts).*account;
        Login(chosen.email, chosen.password);
    } else {
        // Load has logged why; the player learns that the build has none, not that a password
        // is wrong.
        ShowFailure(LocalizationManager::GetLocalizedString(noPresetAccountsKey));
    }
}

void ResturantLoginManager::Login(const std::string& email, const std::string& password) {
    SetCanLogin(false);
    MenuGetter::loginEmail = email;
    MenuGetter::loginPassword = password;
    StartTask(MenuGetter::LoginAttempt([this](bool success) { LoginAttemptResult(success); }));
}

void ResturantLoginManager::LoginAttemptResult(bool success) {
    if (success) {
        LevelLoader::LoadLanguageSelect();
        return;
    }
    SetCanLogin(true);
    if (MenuGetter::loginHTTPError) {
        ShowFailure(wrongCredentialsText);
    } else if (MenuGetter::loginNetworkError) {
        ShowFailure(networkProblemText);
    } else {
        ShowFailure("");
    }
}

void ResturantLoginManager::HideGame() {
    NativeAppAPI::showHostMainWindow();
}

void ResturantLoginManager::ShowFailure(const std::string& text) {
    if (engine::Text* label = loginFailedText.Get()) {
        label->text = text;
    }
}

void ResturantLoginManager::Describe(engine::ComponentType<ResturantLoginManager>& type) {
    type.Field("loginTextField", &ResturantLoginManager::loginTextField)
        .Field("loginPasswordField", &ResturantLoginManager::loginPasswordField)
        .Field("loginFailedText", &ResturantLoginManager::loginFailedText)
        .Field("loginButton", &ResturantLoginManager::loginButton)
        .Field("defaultLoginButton", &ResturantLoginManager::defaultLoginButton)
        .Field("ukrainianDefaultLoginButton", &ResturantLoginManager::ukrainianDefaultLoginButton);
    type.Method("TryLogin", &ResturantLoginManager::TryLogin)
        .Method("LoginWithDefault", &ResturantLoginManager::LoginWithDefault)
        .Method("LoginWithDefaultUkrainian", &ResturantLoginManager::LoginWithDefaultUkrainian)
        .Method("HideGame", &ResturantLoginManager::HideGame);
}
