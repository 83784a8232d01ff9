/*
 * Pins down the line format of a language text file and the random choice between values that
 * share a key. The format cases each write their text to disk and load it through
 * LocalizationManager, so file reading and parsing are tested together. The variant test instead
 * repeats lookups and counts the answers.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "LocalisationFixture.h"
#include "game/localisation/LanguageWords.h"
#include "game/localisation/LocalizationManager.h"

namespace {

// One file text and the words it must give, with the values of a key in file order. The name
// becomes the suffix of the test's name, so it must be unique and use only letters, digits and
// underscores.
struct FormatCase {
    const char* name;
    std::string text;
    LanguageWords expected;
};

// Dropped only at the very start of a file; the last case expects it to stay in both a value and a
// later key.
const std::string byteOrderMark = "\xEF\xBB\xBF";

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase. Without it, a failing case would be printed as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class LanguageWordsTest : public localisationtest::LocalisationTest,
                          public ::testing::WithParamInterface<FormatCase> {};

// Each case is read from a package file, as the game reads it.
TEST_P(LanguageWordsTest, PackageFileGivesItsWords) {
    WritePackage("Fixture", GetParam().text);
    const auto package = LocalizationManager::GetLanguagePackage("Fixture");
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->words, GetParam().expected);
}

// Lines split at the first colon, so "::colon" gives an empty key with the value ":colon". Lines
// under two characters, such as "x" or ":", are skipped, while "a:" is just long enough to give an
// empty value. Only blanks and tabs right after the colon are trimmed.
INSTANTIATE_TEST_SUITE_P(
    LineFormat, LanguageWordsTest,
    ::testing::Values(
        FormatCase{"BlanksAfterTheColonAreDropped",
                   "tip: With blank\ntip:Without blank\ntip:\t \tTabs and blanks\n",
                   {{"tip", {"With blank", "Without blank", "Tabs and blanks"}}}},
        FormatCase{"OnlyTheFirstColonSplits",
                   "opensAt: 09:30\n::colon\n",
                   {{"opensAt", {"09:30"}}, {"", {":colon"}}}},
        FormatCase{"CommentsShortLinesAndLinesWithoutColonAddNothing",
                   "// tip: commented out\n//tip:also out\nx\n:\n\nno colon here\ntip: kept\n",
                   {{"tip", {"kept"}}}},
        FormatCase{"KeyIsTakenAsWrittenAndTrailingCharactersStay",
                   " tip :Spaced key \nTip:Capital\ttab\t\n",
                   {{" tip ", {"Spaced key "}}, {"Tip", {"Capital\ttab\t"}}}},
        FormatCase{"CrLfLinesKeepTheirCr",
                   "tip: Tip\r\nand: and\r\n\r\n",
                   {{"tip", {"Tip\r"}}, {"and", {"and\r"}}}},
        FormatCase{"RepeatedKeysKeepFileOrderAndTheLastLineNeedsNoLineFeed",
                   "ask: A\nand: and\nask: B\nask: C",
                   {{"ask", {"A", "B", "C"}}, {"and", {"and"}}}},
        FormatCase{"TwoCharacterLineWithEmptyValue", "a:\n", {{"a", {""}}}},
        FormatCase{"ByteOrderMarkAtTheStartIsNotPartOfTheFirstKey",
                   byteOrderMark + "tip: Tip\nand: and\n",
                   {{"tip", {"Tip"}}, {"and", {"and"}}}},
        FormatCase{"ByteOrderMarkBeforeAFirstCommentLeavesItAComment",
                   byteOrderMark + "// tip: commented out\ntip: kept\n",
                   {{"tip", {"kept"}}}},
        FormatCase{"ByteOrderMarkElsewhereIsText",
                   "tip: " + byteOrderMark + "Tip\n" + byteOrderMark + "and: and\n",
                   {{"tip", {byteOrderMark + "Tip"}}, {byteOrderMark + "and", {"and"}}}}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

using VariantTest = localisationtest::LocalisationTest;

TEST_F(VariantTest, BothTipLinesAnswerAboutHalfTheTimeWithoutALeadingBlank) {
    WritePackage("English", "tip: With blank\ntip:Without blank\nand: and\n");
    int withBlank = 0;
    int withoutBlank = 0;
    constexpr int draws = 400;
    for (int i = 0; i < draws; ++i) {
        const std::string tip = LocalizationManager::GetLocalizedString("tip");
        withBlank += tip == "With blank" ? 1 : 0;
        withoutBlank += tip == "Without blank" ? 1 : 0;
        EXPECT_EQ(LocalizationManager::GetLocalizedString("and"), "and");
    }
    // The sum rules out a third answer, such as a value that kept its leading blank.
    EXPECT_EQ(withBlank + withoutBlank, draws);
    // Seeded draws; 400 fair coin flips stay within 200 +- 80 by a wide margin.
    EXPECT_GT(withBlank, 120);
    // The standard deviation of 400 fair flips is 10, so the bound of 120 lies eight deviations
    // below the mean of 200.
    EXPECT_GT(withoutBlank, 120);
}

}  // namespace
