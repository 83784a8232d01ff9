/*
 * Shields the game from the host: each operation forwards to NativeAPI and swallows whatever is
 * still thrown, returning a default where an answer is due. Leaving the game and choosing the
 * service address add decisions of their own, based on whether a host is present and how long its
 * answer is.
 */
#include "game/service/NativeAppAPI.h"

#include <cstddef>

#include "engine/core/Engine.h"
#include "engine/util/Log.h"
#include "game/service/NativeAPI.h"

const char* const NativeAppAPI::defaultURL = MENU_TRAINER_DEFAULT_API_URL;

namespace {

constexpr std::size_t shortestUsableUrl = 5;

// Counts characters, not bytes, by skipping UTF-8 continuation bytes (binary 10xxxxxx): "é" is
// 0xC3 0xA9 and counts as one.
std::size_t CharacterCount(const std::string& utf8) {
    std::size_t count = 0;
    for (unsigned char byte : utf8) {
        if ((byte & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

}  // namespace

// NativeAPI already logs what it catches; what still escapes it is dropped here without a line,
// so that no host failure ever reaches the game.

void NativeAppAPI::showHostMainWindow() {
    try {
        NativeAPI::showHostMainWindow();
    } catch (...) {
    }
}

void NativeAppAPI::BackToApp() {
    if (NativeAPI::HostPresent()) {
        showHostMainWindow();
        return;
    }
    engine::Log::Info("no host app to go back to; the game closes");
    // Without a running engine there is no frame loop to end, so nothing is requested.
    if (engine::Engine::HasCurrent()) {
        engine::Engine::Current().RequestQuit();
    }
}

void NativeAppAPI::newPermissions(const std::string& permissionsString) {
    try {
        NativeAPI::newPermissions(permissionsString);
    } catch (...) {
    }
}

void NativeAppAPI::triggerGoogleAnalyticsEvent(const std::string& screen,
                                               const std::string& category,
                                               const std::string& action,
                                               const std::string& label) {
    try {
        NativeAPI::triggerGoogleAnalyticsEvent(screen, category, action, label);
    } catch (...) {
    }
}

std::string NativeAppAPI::getRequestHeader() {
    try {
        return NativeAPI::getRequestHeader();
    } catch (...) {
        return "";
    }
}

std::string NativeAppAPI::getLanguage() {
    try {
        return NativeAPI::getLanguage();
    } catch (...) {
        return "en";
    }
}

std::string NativeAppAPI::getAPIUrl() {
    std::string url;
    try {
        url = NativeAPI::getAPIUrl();
    } catch (...) {
    }
    // Also covers a failed call, whose empty text counts 0; a text of exactly 5 characters is
    // accepted as it is.
    return CharacterCount(url) < shortestUsableUrl ? std::string(defaultURL) : url;
}
