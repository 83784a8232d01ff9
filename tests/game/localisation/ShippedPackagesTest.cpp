#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/util/Log.h"
#include "game/localisation/LocalizationManager.h"
#include "support/EngineFixture.h"

namespace {

// The keys that the game's code asks for.
const std::vector<std::string> requiredKeys = {"canIPleaseHave",
                                               "and",
                                               "iOrdered",
                                               "isItReadyYet",
                                               "iDidntMakeUpMyMind",
                                               "iHaventOrderedYet",
                                               "iDidntOrderThis",
                                               "Ok",
                                               "noOneOrderedThis",
                                               "orderDoneThank",
                                               "tip",
                                               "noCatagoriesFound",
                                               "noCatagoriesFoundPairing",
                                               "choseTheRightPair",
                                               "itemsChosen",
                                               "correct",
                                               "incorrect",
                                               "correctNotSelected",
                                               "currencySign"};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Reads the packages from the game's own assets folder.
class ShippedPackagesTest : public testsupport::EngineTest {};

TEST_F(ShippedPackagesTest, EnglishAndUkrainianShipWithTheirFlagsWithoutErrors) {
    engine::LogCapture log;
    LocalizationManager::Intialize();
    for (const engine::LogEntry& entry : log.Entries()) {
        EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.message;
    }
    const auto& packages = LocalizationManager::availableLanguages.value();
    ASSERT_EQ(packages.size(), 2u);
    EXPECT_EQ(packages[0]->languageName, "English");
    EXPECT_EQ(packages[1]->languageName, "Ukrainian");
    EXPECT_EQ(LocalizationManager::currentPackage, packages[0]);
    for (const auto& package : packages) {
        SCOPED_TRACE(package->languageName);
        ASSERT_NE(package->flag, nullptr);
        EXPECT_TRUE(package->flag->Valid());
        EXPECT_EQ(package->flag->width * 2, package->flag->height * 3);
    }
}

TEST_F(ShippedPackagesTest, EveryPackageDefinesTheSameKeysWithCleanValues) {
    LocalizationManager::Intialize();
    const auto& packages = LocalizationManager::availableLanguages.value();
    ASSERT_FALSE(packages.empty());
    std::set<std::string> firstKeys;
    for (const auto& [key, values] : packages.front()->words) {
        firstKeys.insert(key);
    }
    for (const auto& package : packages) {
        SCOPED_TRACE(package->languageName);
        std::set<std::string> keys;
        for (const auto& [key, values] : package->words) {
            keys.insert(key);
            for (const std::string& value : values) {
                ASSERT_FALSE(value.empty()) << key;
                // A stray blank would double the spaces the game puts around texts; a CR marks
                // a file saved with CR LF line ends.
                EXPECT_FALSE(IsBlank(value.front()) || IsBlank(value.back())) << key;
            }
        }
        for (const std::string& key : requiredKeys) {
            EXPECT_TRUE(keys.contains(key)) << key;
        }
        EXPECT_EQ(keys, firstKeys);
    }
}

}  // namespace
