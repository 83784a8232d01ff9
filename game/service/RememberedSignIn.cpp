#include "game/service/RememberedSignIn.h"

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/files/Files.h"
#include "engine/net/Http.h"
#include "engine/util/Log.h"

namespace {

// Whether this run holds a kept sign-in; empty until Restore has run.
std::optional<bool> signedIn;

engine::ProcessStateReset resetRememberedSignIn([] { signedIn.reset(); });

std::string CookieFilePath() {
    return (std::filesystem::path(engine::Engine::Current().dataPath()) /
            RememberedSignIn::cookieFileName)
        .string();
}

}  // namespace

bool RememberedSignIn::Restore() {
    if (!signedIn) {
        signedIn = engine::Http::KeepCookiesIn(CookieFilePath()) > 0;
        if (*signedIn) {
            engine::Log::Info("the sign-in of an earlier start is still valid");
        }
    }
    return *signedIn;
}

void RememberedSignIn::Remember() {
    Restore();
    // A first start may sign in before anything else has made the data folder.
    engine::Files::CreateFolders(engine::Engine::Current().dataPath());
    signedIn = engine::Http::SaveCookies() > 0;
    if (!*signedIn) {
        engine::Log::Info(
            "the service's session cookie lasts only for this run; the next start asks to sign "
            "in again");
    }
}

void RememberedSignIn::Forget() {
    // The file is only known to the cookie store once Restore has named it.
    Restore();
    engine::Http::ClearCookies();
    signedIn = false;
}
