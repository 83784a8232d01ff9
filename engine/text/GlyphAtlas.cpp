/*
 * Turns glyph indices into places on texture pages, rendering each glyph once and answering later
 * requests from a map. On a miss the font renders the bitmap, Place reserves a rectangle on the
 * last page, and the coverage is copied into that page's picture. Once a page has been handed out,
 * further copies are also recorded as changed areas. The bitmap borrows the font's pixels, so it
 * must be copied before the font renders again.
 */
#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <bit>
#include <string>

#include "engine/text/Font.h"
#include "engine/util/Log.h"

namespace engine {

int GlyphAtlas::DefaultPageSide(int pixelSize) {
    // Room for about ten glyphs a side, rounded up to a power of two: size 40 wants 400 and gets
    // 512, size 12 gets the minimum 256, and size 300 is held to 2048.
    const auto wanted = static_cast<unsigned>(std::max(pixelSize, 1)) * 10u;
    return static_cast<int>(std::clamp(std::bit_ceil(wanted), 256u, 2048u));
}

GlyphAtlas::GlyphAtlas(Font& font, int pixelSize, int pageSide)
    : font(font), size(pixelSize), side(pageSide) {}

const AtlasGlyph& GlyphAtlas::Glyph(std::uint32_t glyphIndex) {
    if (const auto found = glyphs.find(glyphIndex); found != glyphs.end()) {
        return found->second;
    }
    // Failures are stored as well, so they are not retried or logged again. References to map
    // values survive later insertions.
    return glyphs.emplace(glyphIndex, Rasterise(glyphIndex)).first->second;
}

std::shared_ptr<const Picture> GlyphAtlas::PageTexture(int page) {
    if (page < 0 || page >= pageCount()) {
        return nullptr;
    }
    Page& handed = pages[static_cast<std::size_t>(page)];
    // From here on the holder may have a copy of the pixels, so later glyphs must report what they
    // change.
    handed.handedOut = true;
    return handed.picture;
}

AtlasGlyph GlyphAtlas::Rasterise(std::uint32_t glyphIndex) {
    AtlasGlyph glyph;
    GlyphBitmap bitmap;
    if (!font.RenderGlyph(size, glyphIndex, bitmap)) {
        return glyph;
    }
    glyph.left = bitmap.left;
    glyph.top = bitmap.top;
    glyph.advance = bitmap.advance;
    // Returning before Place leaves the page at -1 and takes no room, while the advance is kept.
    if (bitmap.width == 0 || bitmap.rows == 0) {
        return glyph;
    }
    if (!Place(bitmap.width, bitmap.rows, glyph)) {
        Log::Error("glyph " + std::to_string(glyphIndex) + " of font \"" + font.name() + "\" at " +
                   std::to_string(size) + " pixels is bigger than an atlas page of " +
                   std::to_string(side) + "; it is not drawn");
        return glyph;
    }
    Picture& picture = Writable(pages[static_cast<std::size_t>(glyph.page)]);
    for (int row = 0; row < bitmap.rows; ++row) {
        const std::uint8_t* source =
            bitmap.coverage + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::uint8_t* target = picture.pixels.data() + (static_cast<std::size_t>(glyph.y + row) *
                                                            static_cast<std::size_t>(side) +
                                                        static_cast<std::size_t>(glyph.x)) *
                                                           4;
        for (int column = 0; column < bitmap.width; ++column) {
            // Only alpha is written; the colour bytes are already white from Writable.
            target[column * 4 + 3] = source[column];
        }
    }
    Page& page = pages[static_cast<std::size_t>(glyph.page)];
    // Before the first hand-out nobody has read the picture, so there is no earlier state to
    // update.
    if (page.handedOut) {
        page.picture->changedAreas.push_back({glyph.x, glyph.y, glyph.width, glyph.height});
    }
    const auto pageSize = static_cast<float>(side);
    glyph.uvMin = glm::vec2(static_cast<float>(glyph.x), static_cast<float>(glyph.y)) / pageSize;
    glyph.uvMax = glm::vec2(static_cast<float>(glyph.x + glyph.width),
                            static_cast<float>(glyph.y + glyph.height)) /
                  pageSize;
    return glyph;
}

bool GlyphAtlas::Place(int width, int height, AtlasGlyph& glyph) {
    // Padding is needed on both sides, so a 256-pixel page takes glyphs up to 252 pixels. Passing
    // this test also guarantees that the glyph fits on a fresh page.
    if (width + 2 * padding > side || height + 2 * padding > side) {
        return false;
    }
    if (pages.empty()) {
        pages.emplace_back();
    }
    Page* page = &pages.back();
    // The next row starts below the tallest glyph of this one, so rows never overlap.
    if (page->penX + width + padding > side) {
        page->rowTop += page->rowHeight + padding;
        page->rowHeight = 0;
        page->penX = padding;
    }
    if (page->rowTop + height + padding > side) {
        // Growing the vector may move the pages, so the pointer is taken again. Only the last page
        // receives glyphs.
        pages.emplace_back();
        page = &pages.back();
    }
    glyph.page = pageCount() - 1;
    glyph.x = page->penX;
    glyph.y = page->rowTop;
    glyph.width = width;
    glyph.height = height;
    page->penX += width + padding;
    page->rowHeight = std::max(page->rowHeight, height);
    return true;
}

Picture& GlyphAtlas::Writable(Page& page) {
    if (!page.picture) {
        // Clear pixels are white too, so filtering at a glyph's edge does not blend in a dark
        // colour.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4, 255);
        for (std::size_t alpha = 3; alpha < pixels.size(); alpha += 4) {
            pixels[alpha] = 0;
        }
        page.picture = std::make_shared<Picture>(side, side, std::move(pixels));
        page.picture->mipmaps = false;
    }
    return *page.picture;
}

}  // namespace engine
