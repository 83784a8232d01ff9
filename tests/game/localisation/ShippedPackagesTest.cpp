/*
 * Loads the language packages from the game's assets and checks that they are fit to ship. One
 * test initialises LocalizationManager while capturing the log and looks at the package list, its
 * order and the flags. Another samples the English flag's pixels, and the last compares the words
 * of the packages with each other and with requiredKeys. Packages are reached through
 * LocalizationManager's static state, so the tests that read availableLanguages call Intialize
 * first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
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

// A newline is not counted as blank, so a value may begin or end with one.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Reads the packages from the game's own assets folder.
class ShippedPackagesTest : public testsupport::EngineTest {};

TEST_F(ShippedPackagesTest, EnglishAndUkrainianShipWithTheirFlagsWithoutErrors) {
    // The capture has to exist before Intialize runs, or errors logged while the packages load
    // would go unseen.
    engine::LogCapture log;
    LocalizationManager::Intialize();
    for (const engine::LogEntry& entry : log.Entries()) {
        EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.message;
    }
    const auto& packages = LocalizationManager::availableLanguages.value();
    // Order matters as well as number: English must come first, because the package at index 0 is
    // also expected to be the current one. The assertion stops the test before a missing index is
    // read.
    ASSERT_EQ(packages.size(), 2u);
    EXPECT_EQ(packages[0]->languageName, "English");
    EXPECT_EQ(packages[1]->languageName, "Ukrainian");
    EXPECT_EQ(LocalizationManager::currentPackage, packages[0]);
    for (const auto& package : packages) {
        SCOPED_TRACE(package->languageName);
        ASSERT_NE(package->flag, nullptr);
        EXPECT_TRUE(package->flag->Valid());
        // A width to height ratio of 3:2, cross-multiplied to stay in whole numbers: 60 x 40 gives
        // 120 on both sides.
        EXPECT_EQ(package->flag->width * 2, package->flag->height * 3);
    }
}

// English is spoken far beyond England: its flag is the Union flag, not St George's cross
// alone, whose field is white with no blue at all.
TEST_F(ShippedPackagesTest, TheEnglishFlagIsTheUnionFlag) {
    const auto english = LocalizationManager::GetLanguagePackage("English");
    ASSERT_TRUE(english && english->flag && english->flag->Valid());
    const engine::Picture& flag = *english->flag;
    // The part of the picture, from 0 to 1, that is close to a colour. Pixels take four bytes and
    // the fourth is ignored. The three channel differences are added and must stay below 24: being
    // off by 4 in each gives 12 and counts, off by 8 in each gives 24 and does not. With 400 bytes
    // and 20 near pixels the result is 20 * 4 / 400 = 0.2.
    const auto share = [&flag](int red, int green, int blue) {
        int near = 0;
        for (std::size_t i = 0; i + 3 < flag.pixels.size(); i += 4) {
            near += std::abs(flag.pixels[i] - red) + std::abs(flag.pixels[i + 1] - green) +
                                std::abs(flag.pixels[i + 2] - blue) <
                            24
                        ? 1
                        : 0;
        }
        return static_cast<double>(near) * 4.0 / static_cast<double>(flag.pixels.size());
    };
    EXPECT_GT(share(0x01, 0x21, 0x69), 0.15) << "the blue field";
    EXPECT_GT(share(0xC8, 0x10, 0x2E), 0.15) << "the red crosses";
    EXPECT_GT(share(0xFF, 0xFF, 0xFF), 0.15) << "the white crosses and borders";
}

TEST_F(ShippedPackagesTest, EveryPackageDefinesTheSameKeysWithCleanValues) {
    LocalizationManager::Intialize();
    const auto& packages = LocalizationManager::availableLanguages.value();
    ASSERT_FALSE(packages.empty());
    std::set<std::string> firstKeys;
    // The first package is the yardstick; comparing whole sets later catches a key that is missing
    // from another package as well as one that only the other has.
    for (const auto& [key, values] : packages.front()->words) {
        firstKeys.insert(key);
    }
    for (const auto& package : packages) {
        SCOPED_TRACE(package->languageName);
        std::set<std::string> keys;
        for (const auto& [key, values] : package->words) {
            keys.insert(key);
            for (const std::string& value : values) {
                // Must be an assertion that ends the test, since front() and back() on an empty
                // string are undefined.
                ASSERT_FALSE(value.empty()) << key;
                // A stray blank would double the spaces the game puts around texts; a CR marks
                // a file saved with CR LF line ends.
                EXPECT_FALSE(IsBlank(value.front()) || IsBlank(value.back())) << key;
            }
        }
        // Checked apart from the comparison below, because packages that all lack the same key
        // would still equal each other.
        for (const std::string& key : requiredKeys) {
            EXPECT_TRUE(keys.contains(key)) << key;
        }
        EXPECT_EQ(keys, firstKeys);
    }
}

}  // namespace
