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
        std::string currencySign;                     // written after every price
        LanguageWords words;
    };

    static constexpr std::string_view languagesFolder = "Localization/Languages/";
    static constexpr std::string_view missingKeyText = "NoLocalizationFoundFor: ";
    static constexpr std::string_view defaultCurrencySign = "$";

    // Absent until the first use; then every package found, in resource-name order.
    static std::optional<std::vector<std::shared_ptr<const LanguagePackage>>> availableLanguages;
    // Empty only when no package could be read.
    static std::shared_ptr<const LanguagePackage> currentPackage;

    // Finds and reads the packages unless that has been done; English becomes current, else the
    // first package. Every operation below runs it first.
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
};
