/*
 * Checks how tagged text is split into runs that each have a single style. A table of cases feeds
 * one parameterised test, which parses the text against a base style and compares the runs with
 * the expected ones. Colour, Size and Mono each change one aspect of a style they are given, so
 * nested calls describe nested tags. Text that does not form a valid tag is expected to stay in
 * the output as written. A last test parses twice with the same parser to show that open tags do
 * not carry over.
 */
#include "engine/text/RichText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::RichRun;
using engine::RichStyle;
using engine::RichTextParser;

// Its colour and size are used by no tag in the table, so a run that wrongly falls back to the
// base, or fails to, does not match by chance.
const RichStyle base{{10, 20, 30, 255}, 40.0f, 0.0f, false};

// Changes its own copy of the style, so the helpers can be chained, as in Size(Colour(base, red),
// 50), without touching base.
RichStyle Colour(RichStyle style, glm::u8vec4 colour) {
    style.colour = colour;
    return style;
}
RichStyle Size(RichStyle style, float size) {
    style.size = size;
    return style;
}
// The same number means different widths by unit: 0.6 in ems grows with the text size, while 20 in
// pixels does not.
RichStyle Mono(RichStyle style, float advance, bool inEm) {
    style.monospace = advance;
    style.monospaceInEm = inEm;
    return style;
}

// Owns its text, so the expected and the parsed runs can be kept, compared and printed in the same
// way.
struct StyledText {
    std::string text;
    RichStyle style;
    bool operator==(const StyledText&) const = default;
};

// googletest finds this by name when a comparison fails. The colour channels are cast to int
// because 8-bit values would be printed as characters.
void PrintTo(const StyledText& run, std::ostream* out) {
    const RichStyle& s = run.style;
    *out << '"' << run.text << "\" colour(" << int(s.colour.r) << ',' << int(s.colour.g) << ','
         << int(s.colour.b) << ',' << int(s.colour.a) << ") size " << s.size << " mono "
         << s.monospace << (s.monospaceInEm ? "em" : "px");
}

struct ParseCase {
    const char* name;
    std::string text;
    std::vector<StyledText> expected;
};

class RichTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParse, SplitsStyledRuns) {
    RichTextParser parser;
    std::vector<StyledText> runs;
    for (const RichRun& run : parser.Parse(GetParam().text, base)) {
        runs.push_back({std::string(run.text), run.style});
    }
    EXPECT_EQ(runs, GetParam().expected);
}

const glm::u8vec4 red{255, 0, 0, 255};

// Two hex digits make a channel, so 80 as alpha is 128, and six digits leave alpha at 255. An end
// tag closes the latest open tag of its own kind: in "end_tags_close_their_own_kind" the text b
// loses the red but keeps size 50. A refused tag does not split its run, so it comes out joined to
// the text around it. Sizes of zero, below zero, nan and 9999 are refused, not clamped.
INSTANTIATE_TEST_SUITE_P(
    Table, RichTextParse,
    ::testing::Values(
        ParseCase{"plain", "just text", {{"just text", base}}}, ParseCase{"empty", "", {}},
        ParseCase{"only_tags", "<size=50></size>", {}},
        ParseCase{"colour_with_alpha",
                  "<color=#FF000080>red</color> rest",
                  {{"red", Colour(base, {255, 0, 0, 128})}, {" rest", base}}},
        ParseCase{"colour_without_alpha_lower_case",
                  "<color=#00ff7f>g</color>",
                  {{"g", Colour(base, {0, 255, 127, 255})}}},
        ParseCase{"names_ignore_case", "<COLOR=#FF0000>r</Color>", {{"r", Colour(base, red)}}},
        ParseCase{"nested",
                  "a<color=#112233><size=60>b<mspace=0.6em>12</mspace>c</size>d</color>e",
                  {{"a", base},
                   {"b", Size(Colour(base, {17, 34, 51, 255}), 60)},
                   {"12", Mono(Size(Colour(base, {17, 34, 51, 255}), 60), 0.6f, true)},
                   {"c", Size(Colour(base, {17, 34, 51, 255}), 60)},
                   {"d", Colour(base, {17, 34, 51, 255})},
                   {"e", base}}},
        ParseCase{
            "same_tag_nested",
            "<size=10>a<size=20>b</size>c</size>d",
            {{"a", Size(base, 10)}, {"b", Size(base, 20)}, {"c", Size(base, 10)}, {"d", base}}},
        ParseCase{"end_tags_close_their_own_kind",
                  "<color=#FF0000><size=50>a</color>b</size>c",
                  {{"a", Size(Colour(base, red), 50)}, {"b", Size(base, 50)}, {"c", base}}},
        ParseCase{
            "left_open_lasts_to_the_end", "x<size=50>big", {{"x", base}, {"big", Size(base, 50)}}},
        ParseCase{"size_in_px", "<size=30px>s</size>", {{"s", Size(base, 30)}}},
        ParseCase{"size_fraction", "<size=12.5>s", {{"s", Size(base, 12.5f)}}},
        ParseCase{"mspace_in_pixels", "<mspace=20>n</mspace>", {{"n", Mono(base, 20, false)}}},
        ParseCase{"mspace_em_upper_case", "<mspace=1.5EM>n", {{"n", Mono(base, 1.5f, true)}}},
        ParseCase{"unknown_tags_are_text", "x<b>y</b>z", {{"x<b>y</b>z", base}}},
        ParseCase{"bad_hex_is_text", "<color=#zz>hi", {{"<color=#zz>hi", base}}},
        ParseCase{"five_hex_digits_is_text", "<color=#12345>hi", {{"<color=#12345>hi", base}}},
        ParseCase{"named_colour_is_text", "<color=red>hi", {{"<color=red>hi", base}}},
        ParseCase{
            "bad_sizes_are_text",
            "<size=0>a<size=-3>b<size=9999>c<size=abc>d<size=>e<size=5pt>f<size=nan>g",
            {{"<size=0>a<size=-3>b<size=9999>c<size=abc>d<size=>e<size=5pt>f<size=nan>g", base}}},
        ParseCase{"bad_mspace_is_text",
                  "<mspace=2pt>a<mspace=em>b",
                  {{"<mspace=2pt>a<mspace=em>b", base}}},
        ParseCase{"tag_without_value_is_text", "<size>a", {{"<size>a", base}}},
        ParseCase{"end_tag_with_nothing_open_is_text", "a</color>b", {{"a</color>b", base}}},
        ParseCase{
            "bad_tag_inside_styled_text", "<size=50>a<x>b</size>", {{"a<x>b", Size(base, 50)}}},
        ParseCase{"lone_angle_brackets", "1 < 2 > 0", {{"1 < 2 > 0", base}}},
        ParseCase{"no_closing_bracket", "a <size=50", {{"a <size=50", base}}},
        ParseCase{"bracket_before_tag", "<<size=50>x", {{"<", base}, {"x", Size(base, 50)}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(RichTextParser, ParsingAgainForgetsTagsLeftOpen) {
    RichTextParser parser;
    // Leaves a colour and a size open on purpose; the second call must start again from the base
    // style it is given.
    parser.Parse("<color=#FF0000><size=20>open", base);
    const std::vector<RichRun>& runs = parser.Parse("fresh", base);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].style, base);
}

}  // namespace
