/*
 * Lays out text with the shipped font and checks line breaking, wrapping, alignment, spacing,
 * monospace cells, kerning, fallback glyphs and the resulting draw list. LayoutText turns a style,
 * a tagged string and a rectangle into a TextLayout, whose lines index into its characters and
 * whose draw list holds four vertices for each glyph with ink. The helpers read lines back as text
 * and vertices back as edges. Y grows upwards from the bottom of the rectangle. Most expected
 * numbers come from the default size of 40 pixels that Style gives.
 */
#include "engine/text/TextLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/util/Log.h"

namespace {

using engine::HorizontalAlignment;
using engine::LaidChar;
using engine::LayoutText;
using engine::TextLayout;
using engine::TextLine;
using engine::TextStyle;
using engine::VerticalAlignment;

// A line stores no text of its own, just a first index and a count into the layout's characters,
// which are decoded code points and not bytes.
std::u32string LineText(const TextLayout& layout, const TextLine& line) {
    std::u32string text;
    for (std::uint32_t i = line.first; i < line.first + line.count; ++i) {
        text.push_back(layout.chars()[i].code);
    }
    return text;
}

// Empty lines are kept as empty strings, so blank lines count when the result is compared.
std::vector<std::u32string> Lines(const TextLayout& layout) {
    std::vector<std::u32string> lines;
    for (const TextLine& line : layout.lines()) {
        lines.push_back(LineText(layout, line));
    }
    return lines;
}

// Encodes code points below U+10000, in one to three bytes. U+0456 takes the middle branch: 0x456
// >> 6 is 0x11, giving 0xD1, and the low six bits 0x16 give 0x96.
std::string Utf8(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Splits at runs of white space, so two spaces in a row do not produce an empty word.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// The quads of a layout: left, bottom, right and top edges.
struct Quad {
    float left, bottom, right, top;
};

// Corner 0 is the bottom left and corner 2 the top right, which is enough to describe an upright
// rectangle. Writing the bound as i + 3 keeps it right for an empty list, where size() - 3 would
// wrap around.
std::vector<Quad> Quads(const TextLayout& layout) {
    const auto& vertices = layout.drawList().vertices;
    std::vector<Quad> quads;
    for (std::size_t i = 0; i + 3 < vertices.size(); i += 4) {
        quads.push_back({vertices[i].position.x, vertices[i].position.y, vertices[i + 2].position.x,
                         vertices[i + 2].position.y});
    }
    return quads;
}

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(font, nullptr); }

    // The default of 40 is built into the expected values below: 0.6em, for example, is tested as
    // 24 pixels.
    TextStyle Style(float size = 40.0f) const {
        TextStyle style;
        style.fontSize = size;
        return style;
    }

    std::shared_ptr<engine::Font> font = engine::Font::Shipped();
};

struct BreakCase {
    const char* name;
    std::string text;
    std::vector<std::u32string> lines;
};

class LineBreaks : public TextLayoutTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(LineBreaks, NewlinesStartLines) {
    // A width of 0 turns wrapping off, so the lines here come from newline characters alone.
    const TextLayout layout = LayoutText(Style(), GetParam().text, 0.0f, 0.0f);
    EXPECT_EQ(Lines(layout), GetParam().lines);
    // Line boxes stack: each starts where the one above ends.
    for (std::size_t i = 1; i < layout.lines().size(); ++i) {
        const TextLine& above = layout.lines()[i - 1];
        const TextLine& line = layout.lines()[i];
        // A line's top is its baseline plus the ascender at its size. Subtracting the height of
        // the line above from that line's top must give this line's top, even when the two differ
        // in size.
        EXPECT_FLOAT_EQ(above.baseline + above.pixelSize * font->ascender() - above.height,
                        line.baseline + line.pixelSize * font->ascender());
    }
}

// Empty text has no lines, but a final newline opens an empty one, so "\n\n" gives three. Spaces
// are dropped at the end of a line and kept at its start.
INSTANTIATE_TEST_SUITE_P(
    Table, LineBreaks,
    ::testing::Values(BreakCase{"empty", "", {}}, BreakCase{"one_line", "a b", {U"a b"}},
                      BreakCase{"final_newline", "a\n", {U"a", U""}},
                      BreakCase{"two_lines", "a\nb", {U"a", U"b"}},
                      BreakCase{"only_newlines", "\n\n", {U"", U"", U""}},
                      BreakCase{"blank_line", "a\n\nb", {U"a", U"", U"b"}},
                      BreakCase{"trailing_spaces_dropped", "a  \n  b", {U"a", U"  b"}},
                      BreakCase{"carriage_returns_ignored", "a\r\nb", {U"a", U"b"}},
                      BreakCase{"tabs_are_spaces", "a\tb", {U"a b"}},
                      BreakCase{"tags_around_newline", "<size=60>a\n</size>b", {U"a", U"b"}}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

TEST_F(TextLayoutTest, ABlankLineIsAsTallAsTheSizeItIsIn) {
    // The middle line has no characters to take a size from; it is measured by the size in force
    // where its newline stands, which is 80.
    const TextLayout layout = LayoutText(Style(), "a\n<size=80>\n</size>b", 0.0f, 0.0f);
    ASSERT_EQ(layout.lines().size(), 3u);
    EXPECT_EQ(layout.lines()[0].pixelSize, 40);
    EXPECT_EQ(layout.lines()[1].pixelSize, 80);
    EXPECT_FLOAT_EQ(layout.lines()[1].height, 80.0f * font->lineHeight());
}

// Has single spaces and no newline, because the wrapping test rebuilds it by joining the lines
// with one space each.
const std::string paragraph =
    "Our kitchen opens at noon; the soup of the day comes with fresh bread, and the chef "
    "recommends the grilled trout with lemon butter for guests who ask about fish.";

class WrapWidths : public TextLayoutTest, public ::testing::WithParamInterface<float> {};

TEST_P(WrapWidths, LinesFitAndBreakOnlyWhenTheNextWordWouldNot) {
    const float width = GetParam();
    const TextLayout layout = LayoutText(Style(), paragraph, width, 0.0f);
    const std::vector<std::u32string> lines = Lines(layout);
    ASSERT_GE(lines.size(), 2u);

    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The small allowance covers rounding in the sum of many float advances.
        EXPECT_LE(layout.lines()[i].width, width + 0.01f) << Utf8(lines[i]);
        // A wrapped line drops the space it broke at, so one space is put back between lines. If
        // any word were lost, repeated or split, the joined text would differ from the paragraph.
        joined += (i ? " " : "") + Utf8(lines[i]);
        if (i + 1 < lines.size()) {
            // Greedy: the next line's first word would not have fitted on this one.
            const std::string longer = Utf8(lines[i]) + " " + Words(Utf8(lines[i + 1]))[0];
            // Measured with wrapping off, to get the natural width of the line with one more word.
            EXPECT_GT(LayoutText(Style(), longer, 0.0f, 0.0f).preferredSize().x, width) << longer;
        }
    }
    EXPECT_EQ(joined, paragraph);
    EXPECT_LE(layout.preferredSize().x, width + 0.01f);
}

// A width added here must be small enough to give at least two lines and large enough for the
// longest word, since a word split inside would get a space in the joined text.
INSTANTIATE_TEST_SUITE_P(Widths, WrapWidths, ::testing::Values(260.0f, 400.0f, 555.5f, 1000.0f));

TEST_F(TextLayoutTest, AWordLongerThanALineIsBrokenInside) {
    const std::string word = "Pneumonoultramicroscopicsilicovolcanoconiosis";
    const float width = 150.0f;
    const TextLayout layout = LayoutText(Style(), "a " + word + " b", width, 0.0f);
    const std::vector<std::u32string> lines = Lines(layout);
    // One line for "a" and at least three more, so the word is split more than once.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), U"a") << "the word moves to its own line before it is split";

    std::string pieces;
    // Starts after the first line, which holds "a" and has been checked already.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const TextLine& line = layout.lines()[i];
        EXPECT_LE(line.width, width + 0.01f);
        pieces += Utf8(lines[i]);
        const LaidChar& next = layout.chars()[line.first + line.count];
        // The last line may be short, and a space after a line means it ended between words. Other
        // lines were cut inside the word and must have had no room for one more glyph.
        if (i + 1 < lines.size() && next.code != U' ') {
            EXPECT_GT(line.width + next.advance, width) << "a piece takes all that fits";
        }
    }
    // There is no space between the word and b, so the last break fell on that space and b stands
    // on a line of its own.
    EXPECT_EQ(pieces, word + "b");
    EXPECT_EQ(lines.back().back(), U'b');
}

TEST_F(TextLayoutTest, GlyphsWiderThanTheLineTakeALineEach) {
    // No glyph fits into 5 pixels. A line still has to take at least one, or the layout would
    // never get past the first W.
    const TextLayout layout = LayoutText(Style(), "WWW", 5.0f, 0.0f);
    EXPECT_EQ(Lines(layout), (std::vector<std::u32string>{U"W", U"W", U"W"}));
}

TEST_F(TextLayoutTest, WithoutWrappingTheWidthOnlyAligns) {
    TextStyle style = Style();
    style.wrap = false;
    style.horizontal = HorizontalAlignment::Right;
    const TextLayout layout = LayoutText(style, paragraph, 300.0f, 0.0f);
    ASSERT_EQ(layout.lines().size(), 1u);
    const TextLine& line = layout.lines()[0];
    EXPECT_GT(line.width, 300.0f);
    // The line is wider than the rectangle, so its x is negative: right alignment keeps the right
    // edge at 300 and lets the text run out on the left.
    EXPECT_FLOAT_EQ(line.x, 300.0f - line.width);
}

struct Alignment {
    HorizontalAlignment horizontal;
    VerticalAlignment vertical;
};

class Alignments : public TextLayoutTest, public ::testing::WithParamInterface<Alignment> {};

TEST_P(Alignments, PlaceTheBlockAndEachLineInTheRectangle) {
    // The colour tag splits the second line into several runs, which have to move together when
    // the line is aligned.
    const std::string text = "Hello\n<color=#2F6F5EFF>wide</color> world";
    const float width = 600.0f;
    const float height = 400.0f;
    TextStyle style = Style();
    style.horizontal = GetParam().horizontal;
    style.vertical = GetParam().vertical;
    const TextLayout aligned = LayoutText(style, text, width, height);
    // The same text in the default alignment is the reference from which the movement of the quads
    // is measured below.
    const TextLayout plain = LayoutText(Style(), text, width, height);
    ASSERT_EQ(aligned.lines().size(), 2u);

    const float blockHeight = aligned.preferredSize().y;
    EXPECT_FLOAT_EQ(blockHeight, 2.0f * 40.0f * font->lineHeight());
    // Found from the first baseline, because the layout gives baselines and not the top of the
    // block.
    const float blockTop = aligned.lines()[0].baseline + 40.0f * font->ascender();
    switch (GetParam().vertical) {
        case VerticalAlignment::Top:
            EXPECT_FLOAT_EQ(blockTop, height);
            break;
        case VerticalAlignment::Middle:
            // The space above the block equals the space below it. A block 100 high in a height of
            // 400 would have its top at 250, with 150 on either side.
            EXPECT_FLOAT_EQ(height - blockTop, blockTop - blockHeight);
            break;
        case VerticalAlignment::Bottom:
            // The block stands on y 0, so its top is at its own height.
            EXPECT_FLOAT_EQ(blockTop, blockHeight);
            break;
    }
    for (const TextLine& line : aligned.lines()) {
        switch (GetParam().horizontal) {
            case HorizontalAlignment::Left:
                EXPECT_FLOAT_EQ(line.x, 0.0f);
                break;
            case HorizontalAlignment::Centre:
                EXPECT_FLOAT_EQ(line.x + line.width / 2.0f, width / 2.0f);
                break;
            case HorizontalAlignment::Right:
                EXPECT_FLOAT_EQ(line.x + line.width, width);
                break;
        }
    }

    // The quads move with their lines.
    const std::vector<Quad> moved = Quads(aligned);
    const std::vector<Quad> still = Quads(plain);
    ASSERT_EQ(moved.size(), still.size());
    const float dy = aligned.lines()[0].baseline - plain.lines()[0].baseline;
    // Counts quads separately from characters, because spaces have a character but no quad.
    std::size_t quad = 0;
    for (const TextLine& line : aligned.lines()) {
        for (std::uint32_t i = line.first; i < line.first + line.count; ++i) {
            if (aligned.chars()[i].code == U' ') {
                continue;  // no ink, no quad
            }
            // The reference lines start at x 0, so the whole shift of a quad is its line's x. One
            // pixel of difference is allowed.
            EXPECT_NEAR(moved[quad].left - still[quad].left, line.x, 1.0f);
            EXPECT_NEAR(moved[quad].top - still[quad].top, dy, 1.0f);
            ++quad;
        }
    }
    // Both lines together must use up all the quads, so none is left that belongs to no visible
    // character.
    EXPECT_EQ(quad, moved.size());
}

INSTANTIATE_TEST_SUITE_P(
    AllNine, Alignments,
    ::testing::Values(Alignment{HorizontalAlignment::Left, VerticalAlignment::Top},
                      Alignment{HorizontalAlignment::Centre, VerticalAlignment::Top},
                      Alignment{HorizontalAlignment::Right, VerticalAlignment::Top},
                      Alignment{HorizontalAlignment::Left, VerticalAlignment::Middle},
                      Alignment{HorizontalAlignment::Centre, VerticalAlignment::Middle},
                      Alignment{HorizontalAlignment::Right, VerticalAlignment::Middle},
                      Alignment{HorizontalAlignment::Left, VerticalAlignment::Bottom},
                      Alignment{HorizontalAlignment::Centre, VerticalAlignment::Bottom},
                      Alignment{HorizontalAlignment::Right, VerticalAlignment::Bottom}));

TEST_F(TextLayoutTest, WithoutARectangleTheTextIsItsOwnBox) {
    TextStyle style = Style();
    style.horizontal = HorizontalAlignment::Right;
    style.vertical = VerticalAlignment::Bottom;
    // Neither 0 nor -1 gives a rectangle to align in, so the text's own size takes its place.
    const TextLayout layout = LayoutText(style, "a\nlonger line", 0.0f, -1.0f);
    ASSERT_EQ(layout.lines().size(), 2u);
    const glm::vec2 size = layout.preferredSize();
    EXPECT_FLOAT_EQ(size.x, layout.lines()[1].width);
    // The widest line sets the box and starts at 0; the shorter one is pushed right until its end
    // meets the same edge.
    EXPECT_FLOAT_EQ(layout.lines()[0].x + layout.lines()[0].width, size.x);
    EXPECT_FLOAT_EQ(layout.lines()[1].x, 0.0f);
    // With bottom alignment the block rests on y 0, so its top is at the full height of the box.
    EXPECT_FLOAT_EQ(layout.lines()[0].baseline + 40.0f * font->ascender(), size.y);
}

TEST_F(TextLayoutTest, LineSpacingScalesTheDistanceBetweenBaselines) {
    TextStyle style = Style();
    const TextLayout single = LayoutText(style, "a\nb", 0.0f, 0.0f);
    style.lineSpacing = 2.0f;
    const TextLayout spaced = LayoutText(style, "a\nb", 0.0f, 0.0f);
    const float singleGap = single.lines()[0].baseline - single.lines()[1].baseline;
    const float spacedGap = spaced.lines()[0].baseline - spaced.lines()[1].baseline;
    EXPECT_FLOAT_EQ(singleGap, 40.0f * font->lineHeight());
    // Compared with the measured gap, so the test shows that the spacing multiplies the whole line
    // height and is not added to it.
    EXPECT_FLOAT_EQ(spacedGap, 2.0f * singleGap);
}

TEST_F(TextLayoutTest, MonospaceGivesEveryGlyphTheSameCentredCell) {
    const TextLayout natural = LayoutText(Style(), "iW", 0.0f, 0.0f);
    // If i and W had the same advance to begin with, equal cells would prove nothing.
    ASSERT_NE(natural.chars()[0].advance, natural.chars()[1].advance);

    const TextLayout layout = LayoutText(Style(), "<mspace=0.6em>18iW0</mspace>", 0.0f, 0.0f);
    ASSERT_EQ(layout.chars().size(), 5u);
    const std::vector<Quad> quads = Quads(layout);
    ASSERT_EQ(quads.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const LaidChar& c = layout.chars()[i];
        // 0.6em at size 40 is 24 pixels, so the cells start at 0, 24, 48, 72 and 96 and the line
        // is 120 wide.
        EXPECT_FLOAT_EQ(c.advance, 24.0f);
        EXPECT_FLOAT_EQ(c.x, 24.0f * static_cast<float>(i));
        if (c.code != U'1') {  // the others are drawn symmetric
            // 12 is half a cell, so c.x + 12 is the middle of the cell. The tolerance leaves room
            // for drawn edges that are not exactly even.
            EXPECT_NEAR((quads[i].left + quads[i].right) / 2.0f, c.x + 12.0f, 1.5f);
        }
    }
    EXPECT_FLOAT_EQ(layout.preferredSize().x, 5.0f * 24.0f);
}

TEST_F(TextLayoutTest, MonospacedDigitsLineUpWhateverTheDigits) {
    // The two texts share their length and no digit, so equal positions cannot come from equal
    // glyphs.
    const TextLayout a = LayoutText(Style(), "<mspace=0.6em>11:11</mspace>", 0.0f, 0.0f);
    const TextLayout b = LayoutText(Style(), "<mspace=0.6em>80:48</mspace>", 0.0f, 0.0f);
    ASSERT_EQ(a.chars().size(), b.chars().size());
    for (std::size_t i = 0; i < a.chars().size(); ++i) {
        EXPECT_FLOAT_EQ(a.chars()[i].x, b.chars()[i].x);
    }
    EXPECT_FLOAT_EQ(a.preferredSize().x, b.preferredSize().x);
}

struct MonospaceCase {
    std::string text;
    float advance;
};

// The cases differ in unit and in the order of the tags, while the advance they expect is given in
// pixels.
class MonospaceUnits : public TextLayoutTest,
                       public ::testing::WithParamInterface<MonospaceCase> {};

TEST_P(MonospaceUnits, EmsFollowTheGlyphSizeAndPixelsDoNot) {
    const TextLayout layout = LayoutText(Style(), GetParam().text, 0.0f, 0.0f);
    ASSERT_FALSE(layout.chars().empty());
    for (const LaidChar& c : layout.chars()) {
        EXPECT_FLOAT_EQ(c.advance, GetParam().advance);
    }
}

// An em follows the size of the text: 1 * 40 and 0.5 * 80 both give 40. A bare number and px both
// mean pixels, so 30 stays 30 even when the size changes to 80 after it.
INSTANTIATE_TEST_SUITE_P(Table, MonospaceUnits,
                         ::testing::Values(MonospaceCase{"<mspace=1em>ab", 40.0f},
                                           MonospaceCase{"<size=80><mspace=0.5em>ab", 40.0f},
                                           MonospaceCase{"<mspace=30>ab", 30.0f},
                                           MonospaceCase{"<mspace=30px><size=80>ab", 30.0f}));

TEST_F(TextLayoutTest, KerningAppliesBetweenGlyphsOfOneSizeOnly) {
    const TextLayout kerned = LayoutText(Style(), "AV", 0.0f, 0.0f);
    const LaidChar& a = kerned.chars()[0];
    EXPECT_LT(kerned.chars()[1].x, a.x + a.advance);
    // An advance keeps its own value without kerning, so the sum of the two is more than the width
    // that the kerned pair really takes.
    EXPECT_LT(kerned.preferredSize().x, a.advance + kerned.chars()[1].advance);

    // Two ways to switch kerning off for the same pair: a size that differs by a single pixel, and
    // monospace cells, which kerning would push out of line.
    for (const char* text : {"A<size=41>V", "<mspace=0.6em>AV"}) {
        const TextLayout apart = LayoutText(Style(), text, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(apart.chars()[1].x, apart.chars()[0].advance) << text;
    }
}

TEST_F(TextLayoutTest, BadBytesAndMissingGlyphsShowTheReplacementGlyph) {
    // The literal is split after \xFF because b is a hex digit too and would otherwise be read as
    // part of the escape.
    const TextLayout layout = LayoutText(Style(),
                                         "a\xFF"
                                         "b\xE4\xB8\xAD",
                                         0.0f, 0.0f);
    ASSERT_EQ(layout.chars().size(), 4u);
    // 0xFF cannot occur in UTF-8, so the decoder itself puts U+FFFD here.
    EXPECT_EQ(layout.chars()[1].code, U'\uFFFD');
    // E4 B8 AD is valid and decodes to U+4E2D, which stays as the code. The font lacks it, so the
    // replacement happens later, in the glyph index.
    EXPECT_EQ(layout.chars()[3].code, U'\u4E2D');
    const std::uint32_t replacement = font->GlyphIndex(U'\uFFFD');
    EXPECT_NE(replacement, 0u);
    EXPECT_EQ(layout.chars()[1].glyphIndex, replacement);
    EXPECT_EQ(layout.chars()[3].glyphIndex, replacement);
    EXPECT_NE(layout.chars()[0].glyphIndex, replacement);
    // The replacement glyph has ink, so bad input shows up on screen and does not just vanish.
    EXPECT_EQ(Quads(layout).size(), 4u);
}

TEST_F(TextLayoutTest, CyrillicIsDrawnWithItsOwnGlyphs) {
    const TextLayout layout = LayoutText(Style(), "Привіт, світ!", 0.0f, 0.0f);
    // Ten Cyrillic letters of two bytes each, a comma, a space and an exclamation mark: 23 bytes,
    // but 13 characters.
    ASSERT_EQ(layout.chars().size(), 13u);
    for (const LaidChar& c : layout.chars()) {
        EXPECT_NE(c.glyphIndex, 0u);
        EXPECT_NE(c.glyphIndex, font->GlyphIndex(U'\uFFFD'));
    }
    const std::vector<Quad> quads = Quads(layout);
    ASSERT_EQ(quads.size(), 12u) << "every letter but the space";
    for (const Quad& q : quads) {
        EXPECT_GT(q.right, q.left);
        EXPECT_GT(q.top, q.bottom);
    }
}

TEST_F(TextLayoutTest, DrawListHoldsOneTintedQuadPerGlyphOnItsAtlasPage) {
    const std::string text = "<size=30>ab</size><color=#FF000080>cd</color><size=30>e</size>";
    const TextLayout layout = LayoutText(Style(), text, 0.0f, 0.0f);
    const engine::DrawList& list = layout.drawList();
    ASSERT_EQ(layout.chars().size(), 5u);
    // Five glyphs with four corners and two triangles each: 5 * 4 = 20 vertices and 5 * 6 = 30
    // indices.
    ASSERT_EQ(list.vertices.size(), 20u);
    ASSERT_EQ(list.indices.size(), 30u);

    // Runs at 30, 40 and 30 pixels come from two atlases: three items in text order.
    ASSERT_EQ(list.items.size(), 3u);
    std::uint32_t nextIndex = 0;
    for (const engine::DrawItem& item : list.items) {
        // Each item must begin where the one before it ended, so that together they cover the
        // index buffer without gaps or overlaps.
        EXPECT_EQ(item.firstIndex, nextIndex);
        EXPECT_FALSE(item.clipped);
        ASSERT_NE(item.texture, nullptr);
        EXPECT_TRUE(item.texture->Valid());
        nextIndex += item.indexCount;
    }
    EXPECT_EQ(nextIndex, list.indices.size());
    // The first and last runs share the size 30 atlas and so its picture, yet they stay separate
    // items because the size 40 run lies between them in text order.
    EXPECT_EQ(list.items[0].texture, list.items[2].texture);
    EXPECT_NE(list.items[0].texture, list.items[1].texture);

    for (std::size_t i = 0; i < layout.chars().size(); ++i) {
        const LaidChar& c = layout.chars()[i];
        const engine::AtlasGlyph& glyph = *c.glyph;
        const engine::DrawVertex* quad = &list.vertices[i * 4];
        // Characters 0 and 1 belong to the first item, 2 and 3 to the second, and 4 to the third.
        EXPECT_EQ(c.atlas->PageTexture(glyph.page), list.items[i < 2 ? 0 : i < 4 ? 1 : 2].texture);
        EXPECT_FLOAT_EQ(quad[2].position.x - quad[0].position.x, static_cast<float>(glyph.width));
        EXPECT_FLOAT_EQ(quad[2].position.y - quad[0].position.y, static_cast<float>(glyph.height));
        // The bitmap's top row is at the quad's top edge: uv y grows downwards in the page.
        EXPECT_EQ(quad[3].uv, glyph.uvMin);
        // Corner 1 is the bottom right and corner 3 the top left, so these two hold the largest
        // and the smallest texture coordinates.
        EXPECT_EQ(quad[1].uv, glyph.uvMax);
        const glm::u8vec4 expected =
            i == 2 || i == 3 ? glm::u8vec4{255, 0, 0, 128} : TextStyle{}.colour;
        for (int corner = 0; corner < 4; ++corner) {
            EXPECT_EQ(quad[corner].colour, expected);
            EXPECT_EQ(quad[corner].position.z, 0.0f);
        }
        // The two triangles may use just their own glyph's corners; for i = 2 those are vertices 8
        // to 11.
        for (int k = 0; k < 6; ++k) {
            const std::uint32_t index = list.indices[i * 6 + k];
            EXPECT_GE(index, i * 4);
            EXPECT_LT(index, i * 4 + 4);
        }
    }
}

TEST_F(TextLayoutTest, LayingOutAgainReusesTheStorageAndTheTextures) {
    const std::string text =
        "<color=#E8A33DFF>Tips</color> <mspace=0.6em>12.50</mspace>\n<size=64>Soup</size> of "
        "the day with bread";
    TextLayout layout;
    // This overload fills a layout that the caller keeps, which is what allows its buffers to be
    // used again.
    LayoutText(Style(), text, 300.0f, 200.0f, layout);
    const engine::DrawList& list = layout.drawList();
    ASSERT_FALSE(list.items.empty());
    // A vector keeps its address as long as it does not have to reallocate, so equal pointers
    // later show that no buffer was replaced.
    const auto* vertices = list.vertices.data();
    const auto* indices = list.indices.data();
    const auto* items = list.items.data();
    const auto* lines = layout.lines().data();
    const auto* chars = layout.chars().data();
    std::vector<const engine::Picture*> textures;
    for (const engine::DrawItem& item : list.items) {
        textures.push_back(item.texture.get());
    }
    const std::vector<Quad> before = Quads(layout);

    // A shorter text in between shrinks the contents, so the buffers must hold on to their
    // capacity for the long text that follows.
    LayoutText(Style(), "short", 300.0f, 200.0f, layout);
    LayoutText(Style(), text, 300.0f, 200.0f, layout);

    EXPECT_EQ(list.vertices.data(), vertices);
    EXPECT_EQ(list.indices.data(), indices);
    EXPECT_EQ(list.items.data(), items);
    EXPECT_EQ(layout.lines().data(), lines);
    EXPECT_EQ(layout.chars().data(), chars);
    ASSERT_EQ(list.items.size(), textures.size());
    for (std::size_t i = 0; i < textures.size(); ++i) {
        EXPECT_EQ(list.items[i].texture.get(), textures[i]) << "no new glyphs, no new upload";
    }
    const std::vector<Quad> after = Quads(layout);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Compared exactly, without a tolerance, because the same input has to give the same
        // numbers.
        EXPECT_EQ(after[i].left, before[i].left);
        EXPECT_EQ(after[i].top, before[i].top);
    }
}

TEST_F(TextLayoutTest, NewGlyphsGrowThePagePictureInPlaceAndNoteTheirArea) {
    // A size no other test uses, so the atlas starts empty here.
    const TextLayout first = LayoutText(Style(37.0f), "abc", 0.0f, 0.0f);
    ASSERT_EQ(first.drawList().items.size(), 1u);
    // Refers to the pointer inside the first layout's draw list, so that layout has to stay alive
    // and unchanged until the end of the test.
    const auto& page = first.drawList().items[0].texture;
    // Taken as a starting point, so the check counts just the areas that the second layout adds.
    // Its a, b and c are in the atlas already and add none.
    const std::size_t areasBefore = page->changedAreas.size();
    const TextLayout second = LayoutText(Style(37.0f), "abcxyz", 0.0f, 0.0f);
    ASSERT_EQ(second.drawList().items.size(), 1u);
    // Both layouts draw from the font's one atlas for size 37, so they hold the same picture and
    // not a copy of it.
    EXPECT_EQ(second.drawList().items[0].texture, page);

    // The first layout's quads still point at its glyphs; x, y and z were noted as new areas.
    EXPECT_EQ(page->changedAreas.size(), areasBefore + 3);
    const engine::AtlasGlyph& x = *second.chars()[3].glyph;
    // Areas are appended in the order in which glyphs are placed, so the first new one belongs to
    // x, which is character 3.
    const engine::PixelArea noted = page->changedAreas[areasBefore];
    EXPECT_EQ(std::tie(noted.x, noted.y, noted.width, noted.height),
              std::tie(x.x, x.y, x.width, x.height));
}

struct BadStyle {
    const char* name;
    float fontSize;
    float lineSpacing;
};

// Each case spoils one of the two values and leaves the other valid, so the single log line comes
// from the value under test.
class BadStyles : public TextLayoutTest, public ::testing::WithParamInterface<BadStyle> {};

TEST_P(BadStyles, AreLoggedAndReplacedByTheDefaults) {
    TextStyle style = Style(GetParam().fontSize);
    style.lineSpacing = GetParam().lineSpacing;
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    const TextLayout layout = LayoutText(style, "a\nb", 0.0f, 0.0f);
    // Turned back on before the checks, because a failing ASSERT leaves the function at once and
    // would skip a later call.
    engine::Log::SetEchoToStderr(true);
    EXPECT_EQ(log.Entries().size(), 1u);
    ASSERT_EQ(layout.lines().size(), 2u);
    // Size 40 is the default, which the cases with a bad size must fall back to. The gap checked
    // below likewise shows a spacing of 1.
    EXPECT_EQ(layout.chars()[0].pixelSize, 40);
    EXPECT_FLOAT_EQ(layout.lines()[0].baseline - layout.lines()[1].baseline,
                    40.0f * font->lineHeight());
}

// NaN needs a case of its own because every ordered comparison with it is false, so a test such as
// size <= 0 does not catch it. A size of 10000 is replaced by the default, not cut down to the
// largest size allowed.
INSTANTIATE_TEST_SUITE_P(
    Table, BadStyles,
    ::testing::Values(BadStyle{"negative_size", -5.0f, 1.0f}, BadStyle{"zero_size", 0.0f, 1.0f},
                      BadStyle{"nan_size", std::numeric_limits<float>::quiet_NaN(), 1.0f},
                      BadStyle{"infinite_size", std::numeric_limits<float>::infinity(), 1.0f},
                      BadStyle{"huge_size", 10000.0f, 1.0f}, BadStyle{"zero_spacing", 40.0f, 0.0f},
                      BadStyle{"nan_spacing", 40.0f, std::numeric_limits<float>::quiet_NaN()}),
    [](const ::testing::TestParamInfo<BadStyle>& info) { return std::string(info.param.name); });

}  // namespace
