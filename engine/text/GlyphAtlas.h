#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/pictures/Picture.h"

namespace engine {

class Font;

// Where a glyph is in its atlas and how it sits on the pen. A glyph with no ink (a space) or one
// that could not be rendered has `page` -1 and no pixels, but still its advance.
struct AtlasGlyph {
    int page = -1;
    int x = 0;  // pixels from the page's top-left corner
    int y = 0;
    int width = 0;
    int height = 0;
    int left = 0;  // from the pen to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top row
    float advance = 0.0f;
    // Texture coordinates of the bitmap's top-left and bottom-right corners, (0, 0) being the
    // page picture's first pixel (top row, left), so a top-row-first upload needs no flip.
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
};

// The glyphs of one font at one pixel size, rasterised on first use into square pages: white
// RGB with the coverage in alpha, so a vertex colour tints them. Glyphs are packed in rows; when
// a page is full a new page starts, so a glyph keeps its page and coordinates for good.
//
// A page's picture is handed out as a shared picture that only this atlas changes: a glyph
// added to a page that was handed out is written in place and its area noted in the picture's
// `changedAreas`, so a renderer sends only that area again. Glyphs are never moved or removed,
// so draw lists made earlier stay right.
//
// Owned by its Font (Font::Atlas), which must outlive it.
class GlyphAtlas {
public:
    // Bigger sizes get bigger pages, from 256 up to 2048 pixels a side.
    static int DefaultPageSide(int pixelSize);

    GlyphAtlas(Font& font, int pixelSize, int pageSide);

    int pixelSize() const { return size; }
    int pageSide() const { return side; }
    int pageCount() const { return static_cast<int>(pages.size()); }

    // The glyph with this index in the font, rasterised on first use. A glyph too big for a
    // page or failing to render is logged once and kept without pixels.
    const AtlasGlyph& Glyph(std::uint32_t glyphIndex);
    // The page's pixels as they are now; null for a page that does not exist.
    std::shared_ptr<const Picture> PageTexture(int page);

private:
    struct Page {
        std::shared_ptr<Picture> picture;
        bool handedOut = false;
        int rowTop = padding;
        int rowHeight = 0;
        int penX = padding;
    };

    // Pixels kept clear around every glyph, so filtering never picks up a neighbour.
    static constexpr int padding = 2;

    AtlasGlyph Rasterise(std::uint32_t glyphIndex);
    bool Place(int width, int height, AtlasGlyph& glyph);
    Picture& Writable(Page& page);

    Font& font;
    int size;
    int side;
    std::vector<Page> pages;
    std::unordered_map<std::uint32_t, AtlasGlyph> glyphs;
};

}  // namespace engine
