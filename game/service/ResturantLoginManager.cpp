/*
 * Drives the sign-in screen from its idle state to the next scene. Typed and preset sign-ins both
 * end in Login, which locks the buttons, leaves the credentials in MenuGetter's static fields and
 * starts the attempt as a task. LoginAttemptResult then either moves on or unlocks the buttons and
 * shows a text chosen from MenuGetter's error flags. The _canLogin flag keeps a second attempt
 * from starting, and typedSignIn has to be set before Login because it is read only when the
 * result arrives.
 */
#include "game/service/ResturantLoginManager.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/localisation/LocalizationManager.h"
#include "game/menus/LevelLoader.h"
#include "game/service/GameSetup.h"
#include "game/service/MenuGetter.h"
#include "game/service/NativeAppAPI.h"
#include "game/service/PresetAccounts.h"
#include "game/service/RememberedSignIn.h"

void ResturantLoginManager::SetCanLogin(bool value) {
    _canLogin = value;
    // A button the document left unset is skipped, so a screen with fewer buttons still works;
    // _canLogin holds the state either way.
    for (const auto& button : {loginButton, defaultLoginButton, ukrainianDefaultLoginButton}) {
        if (engine::Button* b = button.Get()) {
            b->SetInteractable(value);
        }
    }
}

void ResturantLoginManager::Start() {
    SetCanLogin(true);
    ShowFailure("");
    OfferSavedMenu(false);
    GameSetup::Intialize();
    // Filled in before the restore is tried, so the form is ready if Restore returns false and the
    // player stays here.
    FillInRememberedEmail();
    if (RememberedSignIn::Restore()) {
        if (LocalizationManager::HasChosenLanguage()) {
            LevelLoader::LoadMenuLoader();
        } else {
            LevelLoader::LoadLanguageSelect();
        }
    }
}

void ResturantLoginManager::FillInRememberedEmail() {
    engine::Settings& settings = engine::Engine::Current().settings();
    engine::InputField* email = loginTextField.Get();
    // With nothing remembered the password field is not focused either, since the e-mail has to be
    // typed first.
    if (email == nullptr || !settings.HasKey(rememberedEmailKey)) {
        return;
    }
    email->SetText(settings.GetString(rememberedEmailKey));
    // The player comes back for the password only.
    if (engine::InputField* password = loginPasswordField.Get()) {
        password->ActivateInputField();
    }
}

void ResturantLoginManager::TryLogin() {
    // Documents can call this by name, so the flag is checked here and not left to the greyed-out
    // button.
    if (!_canLogin) {
        return;
    }
    const engine::InputField* email = loginTextField.Get();
    const engine::InputField* password = loginPasswordField.Get();
    typedSignIn = true;
    // A missing field counts as empty text, and empty text is still sent as an attempt.
    Login(email != nullptr ? email->text() : "", password != nullptr ? password->text() : "");
}

void ResturantLoginManager::LoginWithDefault() {
    LoginWithPreset(&PresetAccounts::Pair::defaultAccount);
}

// The Ukrainian button uses the pair's demoAccount entry.
void ResturantLoginManager::LoginWithDefaultUkrainian() {
    LoginWithPreset(&PresetAccounts::Pair::demoAccount);
}

// The pointer to member picks which account of the loaded pair is used, so both preset buttons
// share the same gate and the same failure path.
void ResturantLoginManager::LoginWithPreset(
    PresetAccounts::Account PresetAccounts::Pair::*account) {
    if (!_canLogin) {
        return;
    }
    if (const auto accounts = PresetAccounts::Load()) {
        const PresetAccounts::Account& chosen = (*accounts).*account;
        // Cleared so that a success leaves the remembered e-mail of the last typed sign-in in
        // place.
        typedSignIn = false;
        Login(chosen.email, chosen.password);
    } else {
        // Load has logged why; the player learns that the build has none, not that a password
        // is wrong.
        ShowFailure(LocalizationManager::GetLocalizedString(noPresetAccountsKey));
    }
}

// Does not test _canLogin itself; TryLogin and LoginWithPreset do so before they call it.
void ResturantLoginManager::Login(const std::string& email, const std::string& password) {
    SetCanLogin(false);
    OfferSavedMenu(false);
    MenuGetter::loginEmail = email;
    MenuGetter::loginPassword = password;
    // The callback uses this component, so it must still exist when the attempt reports its
    // result.
    StartTask(MenuGetter::LoginAttempt([this](bool success) { LoginAttemptResult(success); }));
}

void ResturantLoginManager::LoginAttemptResult(bool success) {
    // The buttons stay locked on success, so no second attempt can start while the next scene is
    // being loaded.
    if (success) {
        RememberedSignIn::Remember();
        if (typedSignIn) {
            engine::Engine::Current().settings().SetString(rememberedEmailKey,
                                                           MenuGetter::loginEmail.value_or(""));
        }
        LevelLoader::LoadLanguageSelect();
        return;
    }
    SetCanLogin(true);
    ShowFailure(FailureMessage());
    // Needs both a connection failure and a usable cached menu; after any other failure the button
    // stays hidden, as Login left it.
    OfferSavedMenu(MenuGetter::loginNetworkError && MenuGetter::HasUsableCachedMenu());
}

// A throttled attempt is an HTTP error too, and an HTTP error wins over a connection error.
std::string ResturantLoginManager::FailureMessage() {
    if (MenuGetter::loginThrottled) {
        return ThrottledMessage(MenuGetter::loginRetryAfterSeconds);
    }
    if (MenuGetter::loginHTTPError) {
        return LocalizationManager::GetLocalizedString(wrongCredentialsKey);
    }
    if (MenuGetter::loginNetworkError) {
        return LocalizationManager::GetLocalizedString(networkProblemKey);
    }
    // With no flag set the empty text just clears the label.
    return "";
}

std::string ResturantLoginManager::ThrottledMessage(std::optional<long> seconds) {
    // A negative wait is treated like an unknown one.
    if (!seconds || *seconds < 0) {
        return LocalizationManager::GetLocalizedString(throttledLaterKey);
    }
    // Rounds up by the remainder: 60 seconds give 1, 61 give 1 + 1 = 2, and 0 is raised to 1.
    // Adding 59 before dividing could overflow for a very large wait.
    const long minutes = std::max(1L, *seconds / 60 + (*seconds % 60 != 0 ? 1 : 0));
    std::string text = LocalizationManager::GetLocalizedString(throttledKey);
    constexpr std::string_view placeholder = "{minutes}";
    // Replaces the first placeholder only; a translation without one is shown as it is.
    if (const std::size_t at = text.find(placeholder); at != std::string::npos) {
        text.replace(at, placeholder.size(), std::to_string(minutes));
    }
    return text;
}

void ResturantLoginManager::PlayWithSavedMenu() {
    // Ignored while an attempt is running, so its result does not compete with the loading screen.
    if (_canLogin) {
        LevelLoader::LoadMenuLoader();
    }
}

void ResturantLoginManager::HideGame() {
    NativeAppAPI::BackToApp();
}

void ResturantLoginManager::ShowFailure(const std::string& text) {
    if (engine::Text* label = loginFailedText.Get()) {
        label->text = text;
    }
}

void ResturantLoginManager::OfferSavedMenu(bool offer) {
    if (engine::Object* button = savedMenuButton.Get()) {
        button->SetActive(offer);
    }
}

// The strings are the names documents use, so renaming one here breaks the documents that refer to
// it, while the C++ member can be renamed freely.
void ResturantLoginManager::Describe(engine::ComponentType<ResturantLoginManager>& type) {
    type.Field("loginTextField", &ResturantLoginManager::loginTextField)
        .Field("loginPasswordField", &ResturantLoginManager::loginPasswordField)
        .Field("loginFailedText", &ResturantLoginManager::loginFailedText)
        .Field("loginButton", &ResturantLoginManager::loginButton)
        .Field("defaultLoginButton", &ResturantLoginManager::defaultLoginButton)
        .Field("ukrainianDefaultLoginButton", &ResturantLoginManager::ukrainianDefaultLoginButton)
        .Field("savedMenuButton", &ResturantLoginManager::savedMenuButton);
    type.Method("TryLogin", &ResturantLoginManager::TryLogin)
        .Method("LoginWithDefault", &ResturantLoginManager::LoginWithDefault)
        .Method("LoginWithDefaultUkrainian", &ResturantLoginManager::LoginWithDefaultUkrainian)
        .Method("PlayWithSavedMenu", &ResturantLoginManager::PlayWithSavedMenu)
        .Method("HideGame", &ResturantLoginManager::HideGame);
}
