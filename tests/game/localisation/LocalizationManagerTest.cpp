/*
 * Tests how LocalizationManager finds language packages, picks the current one and answers
 * lookups. The manager keeps its list and current package in static state that the first use fills
 * from disk. Tests therefore write files first, then look something up, and call
 * ProcessState::ResetAll when they need the files read again. The settings store survives that
 * reset, which is how a remembered language choice is tested.
 */
#include "game/localisation/LocalizationManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LocalisationFixture.h"
#include "engine/core/ProcessState.h"
#include "engine/storage/Settings.h"
#include "engine/util/Log.h"

namespace {

using localisationtest::LocalisationTest;
using Names = std::vector<std::string>;

// For tests that provoke errors on purpose. The echo switch is static, so the destructor turns it
// back on for the tests that follow.
class QuietLocalisationTest : public LocalisationTest {
protected:
    QuietLocalisationTest() { engine::Log::SetEchoToStderr(false); }
    ~QuietLocalisationTest() override { engine::Log::SetEchoToStderr(true); }
};

TEST_F(LocalisationTest, PackagesAreReadOnFirstUseOnlyAndResetWithTheProcessState) {
    WritePackage("English", "tip: Tip\n");
    EXPECT_FALSE(LocalizationManager::availableLanguages.has_value());
    EXPECT_EQ(LocalizationManager::currentPackage, nullptr);

    EXPECT_EQ(LocalizationManager::GetLocalizedString("tip"), "Tip");
    EXPECT_EQ(AvailableNames(), Names{"English"});

    WritePackage("Ukrainian", "tip: Чайові\n");
    WriteFile("text-English.txt", "tip: Changed\n");
    // The list is already loaded, so this call must change nothing: neither the new Ukrainian
    // package nor the rewritten English text may show.
    LocalizationManager::Intialize();
    EXPECT_EQ(AvailableNames(), Names{"English"});
    EXPECT_EQ(LocalizationManager::GetLocalizedString("tip"), "Tip");

    engine::ProcessState::ResetAll();
    EXPECT_FALSE(LocalizationManager::availableLanguages.has_value());
    EXPECT_EQ(LocalizationManager::currentPackage, nullptr);
    // The reset emptied the list, so this lookup reads the folder again and finds the rewritten
    // text.
    EXPECT_EQ(LocalizationManager::GetLocalizedString("tip"), "Changed");
    EXPECT_EQ(AvailableNames(), (Names{"English", "Ukrainian"}));
}

TEST_F(LocalisationTest, OnlyPicturesNamedFlagWithOneDashAreLanguagesInNameOrder) {
    WritePackage("Ukrainian", "tip: Чайові\n");
    WritePackage("English", "tip: Tip\n");
    // Each decoy has a text that a looser reading of its name would pick up.
    WriteFlag("flag-Old-English");
    WriteFile("text-Old-English.txt", "tip: Olde\n");
    WriteFlag("flagFrench");
    // With no dash in the picture's name, a reader that took the whole name as the language would
    // find this text.
    WriteFile("text-flagFrench.txt", "tip: Pourboire\n");
    WriteFlag("banner-German");
    WriteFile("text-German.txt", "tip: Trinkgeld\n");
    // The name has the right shape, but the file is a text and not a picture, so Latin is no
    // language even though its text exists.
    WriteFile("flag-Latin.txt", "not a picture\n");
    WriteFile("text-Latin.txt", "tip: Munus\n");

    LocalizationManager::Intialize();
    // Ukrainian was written first, so this order comes from sorting by name.
    EXPECT_EQ(AvailableNames(), (Names{"English", "Ukrainian"}));
}

TEST_F(LocalisationTest, APackageHoldsItsNameFlagAndWords) {
    // Unequal sides that differ from the helper's default show both a swapped width and height and
    // a size not taken from the file.
    WriteFlag("flag-English", 6, 4);
    WriteFile("text-English.txt", "tip: Tip\n");
    const auto package = LocalizationManager::GetLanguagePackage("English");
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->languageName, "English");
    ASSERT_NE(package->flag, nullptr);
    EXPECT_TRUE(package->flag->Valid());
    EXPECT_EQ(package->flag->width, 6);
    EXPECT_EQ(package->flag->height, 4);
    EXPECT_EQ(package->words, (LanguageWords{{"tip", {"Tip"}}}));
}

TEST_F(LocalisationTest, EnglishIsCurrentAtFirstElseTheFirstPackage) {
    WritePackage("Deutsch", "name: Deutsch\n");
    WritePackage("English", "name: English\n");
    WritePackage("Ukrainian", "name: Ukrainian\n");
    EXPECT_EQ(LocalizationManager::GetLocalizedString("name"), "English");

    // Languages are found by their flags, so removing this picture drops English although its text
    // stays. Deutsch is then first in name order.
    std::filesystem::remove(languages / "flag-English.png");
    engine::ProcessState::ResetAll();
    EXPECT_EQ(LocalizationManager::GetLocalizedString("name"), "Deutsch");
}

TEST_F(LocalisationTest, APackageShowsUnderItsOwnNameForItselfElseItsResourceName) {
    WritePackage("Ukrainian", "languageDisplayName: Українська\n");
    WritePackage("Deutsch", "name: Deutsch\n");
    const struct {
        const char* languageName;
        const char* displayName;
    } cases[] = {{"Ukrainian", "Українська"}, {"Deutsch", "Deutsch"}};
    for (const auto& c : cases) {
        const auto package = LocalizationManager::GetLanguagePackage(c.languageName);
        ASSERT_NE(package, nullptr) << c.languageName;
        EXPECT_EQ(package->languageName, c.languageName);
        // The Ukrainian file supplies languageDisplayName; the Deutsch file lacks that key, so its
        // resource name is shown instead.
        EXPECT_EQ(package->displayName, c.displayName);
    }
}

// A new start is a reset of the process state over the same settings store.
TEST_F(LocalisationTest, TheChosenLanguageIsCurrentOnTheNextStartWhileItIsShipped) {
    WritePackage("Deutsch", "name: Deutsch\n");
    WritePackage("English", "name: English\n");
    WritePackage("Ukrainian", "name: Ukrainian\n");
    const struct {
        const char* chosen;  // nullptr: no choice was made
        const char* current;
        bool logged;
    } cases[] = {
        {nullptr, "English", false},
        {"Ukrainian", "Ukrainian", false},
        {"Deutsch", "Deutsch", false},
        {"Klingon", "English", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen != nullptr ? c.chosen : "no choice");
        // The store outlives the reset below, so without this the choice of one case would carry
        // over into the next.
        engine.settings().DeleteAll();
        if (c.chosen != nullptr) {
            engine.settings().SetString(LocalizationManager::chosenLanguageKey, c.chosen);
        }
        // Must follow the settings change: the stored choice is taken up when the packages are
        // next loaded.
        engine::ProcessState::ResetAll();
        engine::LogCapture log;
        // This lookup triggers the load and with it any error, so it has to come before the log
        // check.
        EXPECT_EQ(LocalizationManager::GetLocalizedString("name"), c.current);
        // A stored choice counts as made even when its package is gone: for Klingon this is true
        // although English is current.
        EXPECT_EQ(LocalizationManager::HasChosenLanguage(), c.chosen != nullptr);
        EXPECT_EQ(log.ContainsError("no longer shipped"), c.logged);
    }

    engine.settings().DeleteAll();
    engine::ProcessState::ResetAll();
    // Choosing takes effect at once and is also stored, so Ukrainian is still current after the
    // reset.
    LocalizationManager::ChooseLanguage(LocalizationManager::GetLanguagePackage("Ukrainian"));
    EXPECT_EQ(LocalizationManager::GetLocalizedString("name"), "Ukrainian");
    engine::ProcessState::ResetAll();
    EXPECT_EQ(LocalizationManager::GetLocalizedString("name"), "Ukrainian");
}

// A code passed to SetLanguage and the language expected to become current. In these packages the
// value of "name" equals the language name, so expected serves both checks.
struct LanguageCase {
    const char* code;
    const char* expected;
};

class SetLanguageTest : public LocalisationTest,
                        public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(SetLanguageTest, TheCodeMatchesTheBeginningOfTheLowerCasedName) {
    // "Deutsch" sorts first, so falling back to the first package is not the English default.
    WritePackage("Deutsch", "name: Deutsch\n");
    WritePackage("English", "name: English\n");
    WritePackage("Ukrainian", "name: Ukrainian\n");
    // Start from another language than the one expected, so a no-op cannot pass.
    LocalizationManager::SetLanguage(std::string(GetParam().expected) == "Ukrainian" ? "en" : "uk");

    // The name must begin with the code, not the reverse: "en" and "english" match "english", but
    // "englishman" is longer than the name and falls back to Deutsch, as "fr" does.
    LocalizationManager::SetLanguage(GetParam().code);
    ASSERT_NE(LocalizationManager::currentPackage, nullptr);
    EXPECT_EQ(LocalizationManager::currentPackage->languageName, GetParam().expected);
    EXPECT_EQ(LocalizationManager::GetLocalizedString("name"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SetLanguageTest,
    ::testing::Values(LanguageCase{"uk", "Ukrainian"}, LanguageCase{"en", "English"},
                      LanguageCase{"english", "English"}, LanguageCase{"de", "Deutsch"},
                      LanguageCase{"fr", "Deutsch"}, LanguageCase{"englishman", "Deutsch"},
                      LanguageCase{"", "Deutsch"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) {
        // googletest does not accept an empty test name, so the empty code gets a word of its own.
        return *info.param.code == '\0' ? std::string("empty") : std::string(info.param.code);
    });

TEST_F(LocalisationTest, SetLanguagePackageMakesTheGivenPackageCurrent) {
    WritePackage("English", "name: English\n");
    WritePackage("Ukrainian", "name: Ukrainian\n");
    LocalizationManager::Intialize();
    // The list is in name order, so index 1 is Ukrainian, after English at 0.
    LocalizationManager::SetLanguagePackage(LocalizationManager::availableLanguages->at(1));
    EXPECT_EQ(LocalizationManager::GetLocalizedString("name"), "Ukrainian");
}

TEST_F(LocalisationTest, CurrencySignIsTheFirstValueOfItsKeyElseDollar) {
    WritePackage("English", "tip: Tip\n");
    WritePackage("Ukrainian", "currencySign: ₴\ncurrencySign: грн\n");
    WritePackage("Polish", "currencySign:zł\r\n");
    // English is current and has no currencySign key, which gives the dollar default.
    EXPECT_EQ(LocalizationManager::currencySign(), "$");
    LocalizationManager::SetLanguage("uk");
    // The key has two values, and the first is always taken; a plain GetLocalizedString would draw
    // between them.
    EXPECT_EQ(LocalizationManager::currencySign(), "₴");
    LocalizationManager::SetLanguage("po");
    // The file ends its line with CR LF, and only the line feed is removed, so the sign keeps the
    // CR.
    EXPECT_EQ(LocalizationManager::currencySign(), "zł\r");
}

TEST_F(LocalisationTest, AMissingKeyAnswersWithItsNameAsWritten) {
    WritePackage("English", "tip: Tip\n");
    EXPECT_EQ(LocalizationManager::GetLocalizedString("orderDoneThank"),
              "NoLocalizationFoundFor: orderDoneThank");
    // Keys are compared exactly: a capital or a trailing blank misses the "tip" that does exist.
    EXPECT_EQ(LocalizationManager::GetLocalizedString("Tip"), "NoLocalizationFoundFor: Tip");
    EXPECT_EQ(LocalizationManager::GetLocalizedString("tip "), "NoLocalizationFoundFor: tip ");
    EXPECT_EQ(LocalizationManager::GetLocalizedString(""), "NoLocalizationFoundFor: ");
}

TEST_F(QuietLocalisationTest, AFlagWithoutItsTextIsLoggedAndLeftOut) {
    WritePackage("English", "tip: Tip\n");
    WriteFlag("flag-Klingon");
    engine::LogCapture log;
    LocalizationManager::Intialize();
    EXPECT_EQ(AvailableNames(), Names{"English"});
    // The error must name both the language and the text resource that was expected, so that the
    // gap can be found from the log.
    EXPECT_TRUE(log.ContainsError("\"Klingon\""));
    EXPECT_TRUE(log.ContainsError("text-Klingon"));
    EXPECT_EQ(LocalizationManager::GetLocalizedString("tip"), "Tip");
}

TEST_F(QuietLocalisationTest, WithoutPackagesEveryLookupShowsItsKey) {
    // A flag without its text is left out, so the list ends up empty although the folder holds a
    // picture.
    WriteFlag("flag-Klingon");
    engine::LogCapture log;
    LocalizationManager::SetLanguage("en");
    LocalizationManager::SetLanguage("");
    EXPECT_TRUE(log.ContainsError("no language package found"));
    // An empty list still counts as loaded, which sets it apart from packages not yet read.
    EXPECT_TRUE(LocalizationManager::availableLanguages.has_value());
    EXPECT_EQ(LocalizationManager::currentPackage, nullptr);
    EXPECT_EQ(LocalizationManager::GetLocalizedString("tip"), "NoLocalizationFoundFor: tip");
    EXPECT_EQ(LocalizationManager::currencySign(), "$");
}

TEST_F(QuietLocalisationTest, AMissingLanguagesFolderIsLoggedLikeAnEmptyOne) {
    // The fixture's constructor created this folder, so it has to be removed before the first
    // lookup.
    std::filesystem::remove_all(assets.path / "Localization");
    engine::LogCapture log;
    EXPECT_EQ(LocalizationManager::GetLocalizedString("tip"), "NoLocalizationFoundFor: tip");
    EXPECT_TRUE(log.ContainsError("no language package found"));
}

}  // namespace
