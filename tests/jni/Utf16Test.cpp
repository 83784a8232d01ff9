/*
 * Checks the conversions between UTF-8 and UTF-16 against literal expectations. Well-formed texts
 * run in both directions. Malformed UTF-8 and unpaired surrogates run in one direction only,
 * because U+FFFD takes the place of the bad input and the original can't be recovered from it.
 * Each table row carries a name, which also becomes the suffix of its test.
 */
#include "engine/host/detail/Utf16.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::detail::Utf16ToUtf8;
using engine::detail::Utf8ToUtf16;

struct RoundTrip {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const RoundTrip& c, std::ostream* out) {
    *out << c.name;
}

class Utf16RoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(Utf16RoundTrip, ConvertsBothWays) {
    EXPECT_EQ(Utf8ToUtf16(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(Utf16ToUtf8(GetParam().utf16), GetParam().utf8);
}

// Suffixes must be unique and made of letters, digits or underscores. The Nul row passes its
// length, 3, because a bare literal would end at the NUL. A surrogate pair worked through: U+1F355
// less 0x10000 is 0xF355, whose top bits 0x3C give D83C and whose low ten bits 0x355 give DF55.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16RoundTrip,
    ::testing::Values(RoundTrip{"Empty", "", u""}, RoundTrip{"Ascii", "Menu 1", u"Menu 1"},
                      RoundTrip{"Nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                      RoundTrip{"TwoByte", "\xC3\xA9\xD1\x97", u"\u00E9\u0457"},
                      RoundTrip{"ThreeByte", "\xE2\x82\xB4\xEF\xBF\xBF", u"\u20B4\uFFFF"},
                      RoundTrip{"OutsideTheBasicPlane", "\xF0\x9F\x8D\x95\xF4\x8F\xBF\xBF",
                                u"\xD83C\xDF55\xDBFF\xDFFF"}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

struct Malformed {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

void PrintTo(const Malformed& c, std::ostream* out) {
    *out << c.name;
}

class Utf8Malformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(Utf8Malformed, BecomesReplacementCharactersAndKeepsWhatFollows) {
    EXPECT_EQ(Utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

// A truncated but so far valid sequence yields one replacement: E2 82 becomes a single U+FFFD.
// Where the second byte is already impossible, every byte yields its own, so ED A0 80 becomes
// three. Text after a hex escape must not start with a hex digit, which the escape would swallow.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Utf8Malformed,
    ::testing::Values(Malformed{"LoneContinuation", "a\x80z", u"a\uFFFDz"},
                      Malformed{"CutShortAtTheEnd", "a\xE2\x82", u"a\uFFFD"},
                      Malformed{"CutShortBeforeAscii", "\xD1z", u"\uFFFDz"},
                      Malformed{"Overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
                      Malformed{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                      Malformed{"PastTheLastCharacter", "\xF4\x90\x80\x80",
                                u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Malformed{"InvalidLead", "\xFF!", u"\uFFFD!"}),
    [](const ::testing::TestParamInfo<Malformed>& info) { return info.param.name; });

TEST(Utf16ToUtf8, LoneOrSwappedSurrogatesBecomeReplacementCharacters) {
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', char16_t(0xD83C)}), "a" + replacement);
    // The low half comes first here, so neither unit pairs up and each is replaced separately; the
    // b after the high half must survive.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDF55), char16_t(0xD83C), u'b'}),
              replacement + replacement + "b");
}

}  // namespace
