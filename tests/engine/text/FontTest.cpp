/*
 * Checks font loading, glyph lookup with its fallback, kerning, and the packing of glyph bitmaps
 * onto atlas pages. A code point becomes a glyph index through the font, the atlas turns the index
 * into a rectangle on a page, and HasInk and Coverage read that rectangle's alpha bytes back from
 * the page picture. Asking for a glyph is what places it, so the order of the calls matters in the
 * atlas tests. FontTest shares the shipped font, while SmallAtlasTest adds an atlas with small
 * pages that fill up quickly.
 */
#include "engine/text/Font.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "engine/files/Files.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/util/Log.h"
#include "support/TempDir.h"

namespace {

using engine::AtlasGlyph;
using engine::Font;
using engine::GlyphAtlas;
using engine::Picture;

// Whether any pixel of the glyph's rectangle on its page has coverage.
bool HasInk(const Picture& page, const AtlasGlyph& glyph) {
    for (int y = glyph.y; y < glyph.y + glyph.height; ++y) {
        for (int x = glyph.x; x < glyph.x + glyph.width; ++x) {
            // Pixels are four bytes each, row by row, with alpha last. On a page 128 wide, x 5 and
            // y 2 give (2 * 128 + 5) * 4 + 3 = 1047.
            if (page.pixels[(static_cast<std::size_t>(y) * page.width + x) * 4 + 3] != 0) {
                return true;
            }
        }
    }
    return false;
}

// Copies the glyph's alpha values row by row, without their place on the page, so that two bitmaps
// can be compared wherever they lie. The result says nothing about width, so compare shapes only
// between rectangles of equal size.
std::vector<std::uint8_t> Coverage(const Picture& page, const AtlasGlyph& glyph) {
    std::vector<std::uint8_t> alpha;
    for (int y = glyph.y; y < glyph.y + glyph.height; ++y) {
        for (int x = glyph.x; x < glyph.x + glyph.width; ++x) {
            alpha.push_back(page.pixels[(static_cast<std::size_t>(y) * page.width + x) * 4 + 3]);
        }
    }
    return alpha;
}

class FontTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps googletest from running the test body, so the tests can use
    // font without checking it.
    void SetUp() override { ASSERT_NE(font, nullptr) << "the shipped font must load"; }

    std::shared_ptr<Font> font = Font::Shipped();
};

TEST_F(FontTest, ShippedFacesLoadOnceAndDiffer) {
    // The fixture has already asked for this face, so equal pointers show that a second request
    // does not load it again.
    EXPECT_EQ(Font::Shipped().get(), font.get());
    const std::shared_ptr<Font> bold = Font::Shipped(engine::FontWeight::Bold);
    ASSERT_NE(bold, nullptr);
    EXPECT_NE(bold.get(), font.get());
    EXPECT_NE(bold->name(), font->name());
    EXPECT_GT(font->ascender(), 0.5f);
    // The descender is a positive depth below the baseline, which is why it is added to the
    // ascender in the line height check.
    EXPECT_GT(font->descender(), 0.0f);
    EXPECT_GE(font->lineHeight(), font->ascender() + font->descender());
}

TEST_F(FontTest, CyrillicGlyphsHaveTheirOwnInk) {
    GlyphAtlas& atlas = font->Atlas(40);
    // Glyph 0 is what a font shows for a missing character. The reference is kept across the later
    // Glyph calls, so adding glyphs must not move the atlas's records.
    const AtlasGlyph& notdef = atlas.Glyph(0);
    for (const char32_t code : std::u32string(U"ПривітсҐЄЇ")) {
        SCOPED_TRACE(static_cast<std::uint32_t>(code));
        EXPECT_TRUE(font->HasGlyph(code));
        const std::uint32_t index = font->GlyphIndex(code);
        EXPECT_NE(index, 0u);
        EXPECT_NE(index, font->GlyphIndex(U'\uFFFD'));
        const AtlasGlyph& glyph = atlas.Glyph(index);
        // A glyph without pixels has page -1, so this must hold before the page is fetched and
        // read.
        ASSERT_GE(glyph.page, 0);
        EXPECT_GT(glyph.width, 0);
        EXPECT_GT(glyph.height, 0);
        const std::shared_ptr<const Picture> page = atlas.PageTexture(glyph.page);
        EXPECT_TRUE(HasInk(*page, glyph));
        // Boxes of different sizes are different pictures already; only equal ones need their
        // pixels compared to show that the letter is not the missing-glyph box.
        if (notdef.page >= 0 && notdef.width == glyph.width && notdef.height == glyph.height) {
            EXPECT_NE(Coverage(*atlas.PageTexture(notdef.page), notdef), Coverage(*page, glyph));
        }
    }
}

TEST_F(FontTest, MissingGlyphsFallBackToTheReplacementCharacter) {
    const std::uint32_t replacement = font->GlyphIndex(U'\uFFFD');
    ASSERT_NE(replacement, 0u) << "DejaVu Sans has U+FFFD";
    // A CJK ideograph, a private-use code, a hiragana letter and the last Unicode code point, none
    // of which the font has.
    for (const char32_t code : {U'\u4E2D', U'\uE000', U'\u3042', U'\U0010FFFF'}) {
        EXPECT_FALSE(font->HasGlyph(code));
        EXPECT_EQ(font->GlyphIndex(code), replacement);
    }
}

TEST_F(FontTest, AtlasSizesAreClampedAndKept) {
    EXPECT_EQ(&font->Atlas(48), &font->Atlas(48));
    EXPECT_EQ(font->Atlas(48).pixelSize(), 48);
    // Sizes out of range are pulled to the nearest limit, 0 up to 1 and 100000 down to
    // maxPixelSize, instead of being refused.
    EXPECT_EQ(font->Atlas(0).pixelSize(), 1);
    EXPECT_EQ(font->Atlas(100000).pixelSize(), Font::maxPixelSize);
    // The biggest glyphs still fit on a page.
    GlyphAtlas& huge = font->Atlas(Font::maxPixelSize);
    EXPECT_GE(huge.Glyph(font->GlyphIndex(U'Ї')).page, 0);
}

TEST_F(FontTest, KerningNarrowsPairsThatAskForIt) {
    const std::uint32_t a = font->GlyphIndex(U'A');
    const std::uint32_t v = font->GlyphIndex(U'V');
    // Kerning is an offset added between two glyphs, so a negative value pulls V towards A, and 0
    // leaves the pair as it is.
    EXPECT_LT(font->Kerning(40, a, v), 0.0f);
    EXPECT_EQ(font->Kerning(40, font->GlyphIndex(U'H'), font->GlyphIndex(U'H')), 0.0f);
}

TEST(FontLoad, FilesThatAreNotFontsGiveNoFontAndALogLine) {
    testsupport::TempDir dir;
    const std::string notFont = dir.str() + "/notes.ttf";
    ASSERT_TRUE(engine::Files::WriteText(notFont, "these are not glyphs"));
    engine::LogCapture log;
    // The errors below are expected, so they are kept off stderr; the echo is turned on again at
    // the end for the tests that follow.
    engine::Log::SetEchoToStderr(false);
    EXPECT_EQ(Font::Load(notFont), nullptr);
    EXPECT_TRUE(log.ContainsError("does not open"));
    // The first file exists but holds no font, and this one does not exist. Both give null and a
    // log line, not an exception.
    EXPECT_EQ(Font::Load(dir.str() + "/missing.ttf"), nullptr);
    EXPECT_TRUE(log.ContainsError("missing.ttf"));
    engine::Log::SetEchoToStderr(true);
}

// Owns its atlas instead of taking one from the font, so each test starts with no pages and
// controls which glyphs are placed.
class SmallAtlasTest : public FontTest {
protected:
    // Small pages, so a few dozen glyphs fill one.
    GlyphAtlas atlas{*font, 40, 128};

    const AtlasGlyph& Glyph(char32_t code) { return atlas.Glyph(font->GlyphIndex(code)); }
};

TEST_F(SmallAtlasTest, FullPagesStartNewOnesAndEarlierGlyphsStayPut) {
    // A copy, not a reference, so that it still shows the old values when the atlas has grown.
    const AtlasGlyph first = Glyph(U'A');
    ASSERT_EQ(first.page, 0);
    const std::shared_ptr<const Picture> handedOut = atlas.PageTexture(0);
    const std::vector<std::uint8_t> firstInk = Coverage(*handedOut, first);

    std::vector<AtlasGlyph> placed{first};
    // Adds glyphs until a third page exists. The upper bound ends the loop if that never happens,
    // and the assertion after it then fails. Glyphs without pixels are left out, as they have no
    // rectangle to test.
    for (char32_t code = U'B'; atlas.pageCount() < 3 && code < U'ӿ'; ++code) {
        if (font->HasGlyph(code) && Glyph(code).page >= 0) {
            placed.push_back(Glyph(code));
        }
    }
    ASSERT_GE(atlas.pageCount(), 3);

    const AtlasGlyph again = Glyph(U'A');
    EXPECT_EQ(again.page, first.page);
    EXPECT_EQ(again.uvMin, first.uvMin);
    EXPECT_EQ(again.uvMax, first.uvMax);
    EXPECT_EQ(Coverage(*atlas.PageTexture(0), again), firstInk);

    // Every glyph inside its page, none overlapping another on the same page.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const AtlasGlyph& g = placed[i];
        ASSERT_GE(g.x, 0);
        ASSERT_GE(g.y, 0);
        ASSERT_LE(g.x + g.width, atlas.pageSide());
        ASSERT_LE(g.y + g.height, atlas.pageSide());
        // Texture coordinates are pixels divided by the page side, so a glyph at x 32 has a left
        // edge of 32 / 128 = 0.25.
        EXPECT_EQ(g.uvMin, glm::vec2(g.x, g.y) / 128.0f);
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const AtlasGlyph& h = placed[j];
            // Two rectangles are apart if they lie on different pages or one ends before the other
            // begins on either axis. Touching edges count as apart.
            const bool apart = g.page != h.page || g.x + g.width <= h.x || h.x + h.width <= g.x ||
                               g.y + g.height <= h.y || h.y + h.height <= g.y;
            EXPECT_TRUE(apart) << "glyphs " << i << " and " << j << " overlap";
        }
    }
}

TEST_F(SmallAtlasTest, AHandedOutPageGrowsInPlaceAndNotesOnlyTheNewGlyphsArea) {
    const AtlasGlyph a = Glyph(U'A');
    Glyph(U'C');
    const std::shared_ptr<const Picture> page = atlas.PageTexture(0);
    EXPECT_TRUE(page->changedAreas.empty()) << "glyphs before the hand-out go up with the page";
    EXPECT_FALSE(page->mipmaps) << "text is drawn at its own size";

    // B is placed after the page was handed out, so its rectangle alone has to be noted for
    // whoever already holds the picture.
    const AtlasGlyph b = Glyph(U'B');
    ASSERT_EQ(b.page, 0);
    EXPECT_EQ(atlas.PageTexture(0).get(), page.get()) << "the same picture, written in place";
    EXPECT_TRUE(HasInk(*page, b));
    EXPECT_EQ(Coverage(*page, a), Coverage(*atlas.PageTexture(0), a));
    ASSERT_EQ(page->changedAreas.size(), 1u);
    const engine::PixelArea area = page->changedAreas[0];
    EXPECT_EQ(std::tie(area.x, area.y, area.width, area.height),
              std::tie(b.x, b.y, b.width, b.height));

    Glyph(U'B');
    EXPECT_EQ(page->changedAreas.size(), 1u) << "a glyph already there changes nothing";
}

TEST_F(SmallAtlasTest, PagesAreWhiteWithCoverageInAlpha) {
    const AtlasGlyph& o = Glyph(U'O');
    const std::shared_ptr<const Picture> page = atlas.PageTexture(o.page);
    ASSERT_TRUE(page->Valid());
    EXPECT_EQ(page->width, 128);
    EXPECT_EQ(page->height, 128);
    for (std::size_t i = 0; i < page->pixels.size(); i += 4) {
        ASSERT_EQ(page->pixels[i], 255);
        ASSERT_EQ(page->pixels[i + 1], 255);
        ASSERT_EQ(page->pixels[i + 2], 255);
    }
    // An index past the last page gives null.
    EXPECT_EQ(atlas.PageTexture(5), nullptr);
}

TEST_F(SmallAtlasTest, SpacesHaveAnAdvanceButNoPixels) {
    const AtlasGlyph& space = Glyph(U' ');
    EXPECT_EQ(space.page, -1);
    EXPECT_GT(space.advance, 0.0f);
    // The space was looked up in an empty atlas, and no page was opened for it.
    EXPECT_EQ(atlas.pageCount(), 0);
}

}  // namespace
