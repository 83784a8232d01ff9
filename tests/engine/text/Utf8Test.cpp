/*
 * Feeds short byte strings, well formed and broken, through the decoder and compares the code
 * points it yields with a table of expected ones. The decoder takes the offset by reference and
 * moves it past what it has read, so the helper's loop ends only because each call makes progress.
 */
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

std::u32string DecodeAll(std::string_view bytes) {
    std::u32string codes;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const std::size_t before = offset;
        codes.push_back(engine::DecodeUtf8(bytes, offset));
        EXPECT_GT(offset, before) << "decoding must always move on";
    }
    return codes;
}

struct Utf8Case {
    const char* name;
    // Built from a plain literal, so the view stops at the first zero byte and a row cannot hold
    // one.
    std::string_view bytes;
    std::u32string expected;
};

constexpr char32_t bad = U'\uFFFD';

class Utf8Decode : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, GivesCodePointsAndOneReplacementPerIllFormedPart) {
    EXPECT_EQ(DecodeAll(GetParam().bytes), GetParam().expected);
}

// A cut-off but so far valid prefix gives one replacement: E2 82 is one. Where the second byte can
// never follow the lead, each byte counts alone: E0 80 80 is three. Hex escapes swallow hex
// digits, hence Z and Q as the ASCII that follows.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Decode,
    ::testing::Values(Utf8Case{"ascii", "Az 9", U"Az 9"},
                      Utf8Case{"two_bytes", "\xC3\xA9", U"\u00E9"},
                      Utf8Case{"three_bytes", "\xE2\x82\xAC", U"\u20AC"},
                      Utf8Case{"four_bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
                      Utf8Case{"cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD1\x96\xD1\x82",
                               U"Привіт"},
                      Utf8Case{"stray_continuation", "a\x80z", {U'a', bad, U'z'}},
                      Utf8Case{"truncated_at_end", "a\xC3", {U'a', bad}},
                      Utf8Case{"truncated_before_ascii", "\xC3Z", {bad, U'Z'}},
                      Utf8Case{"truncated_three_bytes_is_one_part", "\xE2\x82", {bad}},
                      Utf8Case{"truncated_four_bytes_then_ascii", "\xF0\x9F\x98Q", {bad, U'Q'}},
                      Utf8Case{"overlong_two_bytes", "\xC0\x80", {bad, bad}},
                      Utf8Case{"overlong_three_bytes", "\xE0\x80\x80", {bad, bad, bad}},
                      Utf8Case{"surrogate", "\xED\xA0\x80", {bad, bad, bad}},
                      Utf8Case{"above_unicode", "\xF4\x90\x80\x80", {bad, bad, bad, bad}},
                      Utf8Case{"highest_code_point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
                      Utf8Case{"invalid_leads", "\xF5\xFF\xFE", {bad, bad, bad}}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

}  // namespace
