#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pictures/Picture.h"
#include "game/localisation/LanguageWords.h"

// Every text the player reads, looked up by key in the current language package. The packages
// ship as resources in languagesFolder, a "flag-" picture and a "text-" text resource per
// language, and are read once per process on first use.
class LocalizationManager {
public:
    struct LanguagePackage {
        std::shared_ptr<const engine::Picture> flag;  // empty when the picture does not load
        std::string languageName;                     // as in the resource names, e.g. English
        // The language's own name for itself ("Українська"), from displayNameKey; the
        // languageName when the package has none.
        std::string displayName;
        std::string currencySign;  // written after every price
        LanguageWords words;
    };

    static constexpr std::string_view languagesFolder = "Localization/Languages/";
    static constexpr std::string_view missingKeyText = "NoLocalizationFoundFor: ";
    static constexpr std::string_view defaultCurrencySign = "$";
    static constexpr std::string_view displayNameKey = "languageDisplayName";
    // The settings store's entry of the player's choice: the chosen package's languageName.
    static constexpr const char* chosenLanguageKey = "LANGUAGE";

    // Absent until the first use; then every package found, in resource-name order.
    static std::optional<std::vector<std::shared_ptr<const LanguagePackage>>> availableLanguages;
    // Empty only when no package could be read.
    static std::shared_ptr<const LanguagePackage> currentPackage;

    // Finds and reads the packages unless that has been done; the language the player chose on
    // an earlier start becomes current, else English, else the first package. Every operation
    // below runs it first.
    static void Intialize();
    // The package of that name as read from its resources; nullptr (logged) when it has no text
    // resource.
    static std::shared_ptr<const LanguagePackage> GetLanguagePackage(
        const std::string& languageName);
    // One of the key's values, drawn at random on every call; missingKeyText + key when the
    // current package lacks it.
    static std::string GetLocalizedString(std::string_view key);
    static std::string currencySign();
    // `lang` is a lower-case language code ("uk"): the first package whose lower-cased name
    // begins with it becomes current, else the first package.
    static void SetLanguage(std::string_view lang);
    static void SetLanguagePackage(std::shared_ptr<const LanguagePackage> package);
    // The player's choice: makes the package current and keeps it for the next starts.
    static void ChooseLanguage(std::shared_ptr<const LanguagePackage> package);
    // Whether the player chose a language on this device (this start or an earlier one).
    static bool HasChosenLanguage();
};
