/*
 * Takes the host's language in lower case, sets it for the game, then opens the loading scene.
 */
#include "game/service/IntializationScript.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>

#include "engine/util/Log.h"
#include "game/localisation/LocalizationManager.h"
#include "game/menus/LevelLoader.h"
#include "game/service/NativeAppAPI.h"

void IntializationScript::Start() {
    try {
        std::string lang = NativeAppAPI::getLanguage();
        // The lambda takes unsigned char because std::tolower is undefined for negative values
        // other than EOF, which a plain char may hold.
        std::transform(lang.begin(), lang.end(), lang.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        LocalizationManager::SetLanguage(lang);
        engine::Log::Info("LangSet: " + lang);
    } catch (const std::exception& failure) {
        engine::Log::Error("Failed to intialize language");
        engine::Log::Error(failure.what());
    }
    LevelLoader::LoadMenuLoader();
}
