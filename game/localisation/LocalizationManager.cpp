/*
 * Finds the shipped languages by their flag pictures, loads their texts and serves strings from
 * the current one. The public entry points that need the packages load them on first use, so
 * callers need no set-up call. The list and the current package are static state shared by all
 * callers. A choice made by the player is stored by name in the settings and picked up again at
 * the next load.
 */
#include "game/localisation/LocalizationManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/files/Resources.h"
#include "engine/storage/Settings.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"

std::optional<std::vector<std::shared_ptr<const LocalizationManager::LanguagePackage>>>
    LocalizationManager::availableLanguages;
std::shared_ptr<const LocalizationManager::LanguagePackage> LocalizationManager::currentPackage;

namespace {

engine::ProcessStateReset resetLocalisation([] {
    LocalizationManager::availableLanguages.reset();
    LocalizationManager::currentPackage.reset();
});

// A picture names a language when its name begins with "flag" and has exactly one "-": the
// language's name follows it.
std::optional<std::string> LanguageNameOfFlag(std::string_view resourcePath) {
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is taken as the
    // name.
    const std::string_view name = resourcePath.substr(resourcePath.rfind('/') + 1);
    // "flag-English" yields "English"; "flag-A-B" has two dashes and "flag" has none, so both are
    // passed over.
    if (!name.starts_with("flag") || std::count(name.begin(), name.end(), '-') != 1) {
        return std::nullopt;
    }
    return std::string(name.substr(name.find('-') + 1));
}

std::shared_ptr<const LocalizationManager::LanguagePackage> FindByName(
    const std::vector<std::shared_ptr<const LocalizationManager::LanguagePackage>>& packages,
    const std::string& languageName) {
    const auto found = std::find_if(packages.begin(), packages.end(), [&](const auto& package) {
        return package->languageName == languageName;
    });
    return found != packages.end() ? *found : nullptr;
}

// Changes only A to Z; the bytes of multi-byte UTF-8 characters pass through untouched.
std::string LowerCaseAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

}  // namespace

void LocalizationManager::Intialize() {
    // Tests that the list exists, not that it has entries: a load that found nothing is not
    // repeated.
    if (availableLanguages) {
        return;
    }
    // Must happen before the loop: GetLanguagePackage calls back into this method, and without a
    // list in place the two would recurse without end.
    availableLanguages.emplace();
    // The listing comes sorted by name, which fixes the order of the language choices.
    for (const std::string& path :
         engine::Resources::ListFolder(languagesFolder, engine::ResourceKind::Picture)) {
        const std::optional<std::string> name = LanguageNameOfFlag(path);
        if (!name) {
            continue;
        }
        std::shared_ptr<const LanguagePackage> package = GetLanguagePackage(*name);
        if (!package) {
            continue;
        }
        availableLanguages->push_back(package);
        // English is the default wherever it stands in the listing; if several names begin with
        // it, the last one loaded wins.
        if (name->starts_with("English")) {
            currentPackage = package;
        }
    }
    if (availableLanguages->empty()) {
        engine::Log::Error("no language package found in \"" + std::string(languagesFolder) +
                           "\": every text shows its key; ship a flag-<Language> picture and a "
                           "text-<Language>.txt for at least one language");
        return;
    }
    if (!currentPackage) {
        currentPackage = availableLanguages->front();
    }
    // Comes after the default is settled, so a stored name that matches no package leaves that
    // default in force.
    if (HasChosenLanguage()) {
        const std::string chosen =
            engine::Engine::Current().settings().GetString(chosenLanguageKey);
        if (auto package = FindByName(*availableLanguages, chosen)) {
            currentPackage = std::move(package);
        } else {
            engine::Log::Error("the language chosen earlier, \"" + chosen +
                               "\", is no longer shipped; the default one is used");
        }
    }
}

// Builds a fresh package on each call and does not add it to the list; only the load loop does
// that. A missing text gives null, while a missing picture just leaves the package without a flag.
std::shared_ptr<const LocalizationManager::LanguagePackage> LocalizationManager::GetLanguagePackage(
    const std::string& languageName) {
    Intialize();
    const std::string folder(languagesFolder);
    const std::optional<std::string> text =
        engine::Resources::LoadText(folder + "text-" + languageName);
    if (!text) {
        engine::Log::Error("language \"" + languageName +
                           "\" is left out: it has no text resource; add text-" + languageName +
                           ".txt beside its flag in \"" + folder + "\"");
        return nullptr;
    }
    auto package = std::make_shared<LanguagePackage>();
    package->languageName = languageName;
    if (std::optional<engine::Picture> flag =
            engine::Resources::LoadPicture(folder + "flag-" + languageName)) {
        package->flag = std::make_shared<const engine::Picture>(std::move(*flag));
    }
    package->words = ReadLanguageWords(*text);
    // Taking front() needs no size check, because the reader creates a key only together with its
    // first value.
    const auto ownName = package->words.find(displayNameKey);
    package->displayName = ownName != package->words.end() ? ownName->second.front() : languageName;
    const auto sign = package->words.find("currencySign");
    package->currencySign =
        sign != package->words.end() ? sign->second.front() : std::string(defaultCurrencySign);
    return package;
}

// A key with several variants gets one picked at random on each call, so repeated calls may return
// different texts. An unknown key, or having no package at all, returns the key itself behind the
// missing-key text.
std::string LocalizationManager::GetLocalizedString(std::string_view key) {
    Intialize();
    if (currentPackage) {
        const auto found = currentPackage->words.find(key);
        if (found != currentPackage->words.end()) {
            const std::vector<std::string>& values = found->second;
            return values[static_cast<std::size_t>(
                engine::Random::Range(0, static_cast<int>(values.size())))];
        }
    }
    return std::string(missingKeyText) + std::string(key);
}

std::string LocalizationManager::currencySign() {
    Intialize();
    return currentPackage ? currentPackage->currencySign : std::string(defaultCurrencySign);
}

// Selects the first package whose lower-cased name begins with lang, or the first in the list if
// none does. Only the package name is lower-cased, so lang must already be: "en" finds "English",
// "EN" does not. The selection is not written to the settings.
void LocalizationManager::SetLanguage(std::string_view lang) {
    Intialize();
    if (availableLanguages->empty()) {
        return;
    }
    const auto match = std::find_if(
        availableLanguages->begin(), availableLanguages->end(), [lang](const auto& package) {
            return LowerCaseAscii(package->languageName).starts_with(lang);
        });
    currentPackage = match != availableLanguages->end() ? *match : availableLanguages->front();
}

void LocalizationManager::SetLanguagePackage(std::shared_ptr<const LanguagePackage> package) {
    // Loading first matters: a load triggered later would replace the package set here with the
    // default or stored one. Null is accepted, and lookups then fall back to the missing-key text
    // and the default currency sign.
    Intialize();
    currentPackage = std::move(package);
}

void LocalizationManager::ChooseLanguage(std::shared_ptr<const LanguagePackage> package) {
    if (package == nullptr) {
        return;
    }
    // Passed as a copy, not moved, because the next line still reads the name from it.
    SetLanguagePackage(package);
    // The name is stored exactly as FindByName compares it at the next load, case included.
    engine::Engine::Current().settings().SetString(chosenLanguageKey, package->languageName);
}

bool LocalizationManager::HasChosenLanguage() {
    // The check for a current engine comes first, so without one the answer is false and the
    // settings are not touched.
    return engine::Engine::HasCurrent() &&
           engine::Engine::Current().settings().HasKey(chosenLanguageKey);
}
