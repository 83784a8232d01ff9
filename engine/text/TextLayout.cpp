/*
 * Turns styled UTF-8 text into placed characters, lines and textured quads. LayoutText runs the
 * passes in order: CollectChars puts the parsed runs on one endless line, BreakLines cuts that
 * into index ranges through AddLine, and a last loop aligns the lines, shifts their characters
 * into place and passes them to AddQuad. Lines refer to the shared character vector by index, so
 * characters must not be added or removed once lines exist. AppendGlyphs copies the finished quads
 * into another draw list.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/Utf8.h"
#include "engine/util/Log.h"

namespace engine {

namespace {

constexpr std::size_t none = static_cast<std::size_t>(-1);
// Advances in ems come out a hair over whole pixels; such a line still fits.
constexpr float fitSlack = 0.001f;

// NaN and infinity fail as well as zero and negatives, so an infinite width counts as not given.
bool IsPositive(float value) {
    return std::isfinite(value) && value > 0.0f;
}

float ValidFontSize(float size) {
    if (!std::isfinite(size) || size < 1.0f || size > static_cast<float>(Font::maxPixelSize)) {
        const float fallback = TextStyle{}.fontSize;
        Log::Error("text font size " + std::to_string(size) + " is not between 1 and " +
                   std::to_string(Font::maxPixelSize) + " pixels; using " +
                   std::to_string(fallback));
        return fallback;
    }
    return size;
}

float ValidLineSpacing(float spacing) {
    if (!IsPositive(spacing)) {
        Log::Error("text line spacing " + std::to_string(spacing) +
                   " is not a positive number; using 1");
        return 1.0f;
    }
    return spacing;
}

// "\n" is in this range too, so CollectChars excepts it. "\r" is dropped, which makes "\r\n" act
// as one line break.
bool IsControl(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// Every character with its glyph, advance and pen position along one endless line.
void CollectChars(Font& font, const std::vector<RichRun>& runs, std::vector<LaidChar>& chars) {
    float pen = 0.0f;
    bool previousMonospaced = false;
    for (const RichRun& run : runs) {
        // ValidFontSize checks only the base size, so each run's own size is rounded and clamped
        // here; 20.4 uses the 20 pixel atlas.
        const int pixelSize =
            std::clamp(static_cast<int>(std::lround(run.style.size)), 1, Font::maxPixelSize);
        GlyphAtlas& atlas = font.Atlas(pixelSize);
        const float monospace =
            run.style.monospace * (run.style.monospaceInEm ? static_cast<float>(pixelSize) : 1.0f);
        std::size_t offset = 0;
        while (offset < run.text.size()) {
            char32_t code = DecodeUtf8(run.text, offset);
            if (code == U'\t') {
                code = U' ';
            }
            if (code != U'\n' && IsControl(code)) {
                continue;
            }
            LaidChar laid;
            laid.code = code;
            laid.pixelSize = pixelSize;
            laid.colour = run.style.colour;
            laid.atlas = &atlas;
            if (code != U'\n') {
                laid.glyphIndex = font.GlyphIndex(code);
                laid.glyph = &atlas.Glyph(laid.glyphIndex);
                if (monospace > 0.0f) {
                    laid.advance = monospace;
                    // Centres the glyph in its fixed cell: a 20 pixel cell and a 12 pixel advance
                    // give an offset of 4.
                    laid.inkOffset = (monospace - laid.glyph->advance) * 0.5f;
                } else {
                    laid.advance = laid.glyph->advance;
                    const LaidChar* previous = chars.empty() ? nullptr : &chars.back();
                    // Kerning needs two neighbouring glyphs of one size, neither in a fixed cell;
                    // the null glyph of a line break stops it there. The pen moves before x is
                    // stored, so the adjustment falls between the two cells.
                    if (previous && previous->glyph && !previousMonospaced &&
                        previous->pixelSize == pixelSize) {
                        pen += font.Kerning(pixelSize, previous->glyphIndex, laid.glyphIndex);
                    }
                }
            }
            previousMonospaced = monospace > 0.0f;
            laid.x = pen;
            pen += laid.advance;
            chars.push_back(laid);
        }
    }
}

// The line of chars [start, end), trailing spaces left out; [start, next) is what it consumed,
// spaces and line break included, which sets its size.
void AddLine(const std::vector<LaidChar>& chars, std::size_t start, std::size_t end,
             std::size_t next, std::vector<TextLine>& lines) {
    TextLine line;
    line.first = static_cast<std::uint32_t>(start);
    std::size_t visibleEnd = end;
    while (visibleEnd > start && chars[visibleEnd - 1].code == U' ') {
        --visibleEnd;
    }
    line.count = static_cast<std::uint32_t>(visibleEnd - start);
    if (visibleEnd > start) {
        const LaidChar& last = chars[visibleEnd - 1];
        // Both positions lie on the endless line: a first x of 300, a last x of 380 and an advance
        // of 12 give 92.
        line.width = last.x + last.advance - chars[start].x;
    }
    for (std::size_t i = start; i < std::max(end, next); ++i) {
        line.pixelSize = std::max(line.pixelSize, chars[i].pixelSize);
    }
    // The range was empty, so start is chars.size(). BreakLines returns early when there are no
    // characters, which keeps start - 1 in range.
    if (line.pixelSize == 0) {
        line.pixelSize = chars[start - 1].pixelSize;  // the empty line after a final "\n"
    }
    lines.push_back(line);
}

// Greedy breaking: a line ends at "\n", or before the word that would pass `width`, or inside
// a word that alone is wider than a line.
void BreakLines(const std::vector<LaidChar>& chars, float width, bool wrap,
                std::vector<TextLine>& lines) {
    if (chars.empty()) {
        return;
    }
    std::size_t start = 0;
    std::size_t lastSpace = none;
    const auto finish = [&](std::size_t end, std::size_t next) {
        AddLine(chars, start, end, next, lines);
        start = next;
        lastSpace = none;
    };
    std::size_t i = 0;
    while (i < chars.size()) {
        const LaidChar& laid = chars[i];
        if (laid.code == U'\n') {
            finish(i, i + 1);
            ++i;
            continue;
        }
        if (laid.code == U' ') {
            lastSpace = i;
            ++i;
            continue;
        }
        // The test i > start keeps at least one character on a line, so the loop moves on even if
        // the width is below one character. With width 100, a line starting at x 300 and a
        // character at 395 with advance 8, the extent is 103 and the line breaks.
        if (wrap && i > start && laid.x + laid.advance - chars[start].x > width + fitSlack) {
            // Backs up to the first of a run of spaces. For "ab   cd" breaking at d, lastSpace is
            // 4 and spacesStart becomes 2: the line keeps "ab" and c, at index 5, starts the next.
            std::size_t spacesStart = lastSpace;
            while (spacesStart != none && spacesStart > start &&
                   chars[spacesStart - 1].code == U' ') {
                --spacesStart;
            }
            if (spacesStart != none && spacesStart > start) {
                finish(spacesStart, lastSpace + 1);
            } else {
                // There is no space to break at after the line's first visible part, so the cut
                // falls right before the overflowing character.
                finish(i, i);
            }
            continue;  // the same char again, now on the new line
        }
        ++i;
    }
    // Runs even when start equals chars.size(), so "a\n" gives two lines, the second one empty.
    finish(chars.size(), chars.size());
}

// The atlas page the mesh's last item draws from.
struct ItemPage {
    const GlyphAtlas* atlas = nullptr;
    int page = -1;
};

void AddQuad(const LaidChar& laid, DrawList& mesh, ItemPage& itemPage) {
    const AtlasGlyph& glyph = *laid.glyph;
    // Only left and top are rounded; the other edges add whole glyph sizes, so snapping to pixels
    // moves a glyph without resizing it.
    const float left = std::round(laid.x + laid.inkOffset + static_cast<float>(glyph.left));
    const float top = std::round(laid.baseline + static_cast<float>(glyph.top));
    const float right = left + static_cast<float>(glyph.width);
    const float bottom = top - static_cast<float>(glyph.height);

    // An item ends where the atlas or page changes. The initial null atlas makes the first quad
    // open an item, which mesh.items.back() below relies on.
    if (itemPage.atlas != laid.atlas || itemPage.page != glyph.page) {
        itemPage = {laid.atlas, glyph.page};
        DrawItem item;
        item.texture = laid.atlas->PageTexture(glyph.page);
        item.firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
        mesh.items.push_back(std::move(item));
    }
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    // Corners run counterclockwise from the bottom left, with y up. v grows downwards here, so the
    // bottom corners take uvMax.y.
    mesh.vertices.push_back({{left, bottom, 0.0f}, {glyph.uvMin.x, glyph.uvMax.y}, laid.colour});
    mesh.vertices.push_back({{right, bottom, 0.0f}, glyph.uvMax, laid.colour});
    mesh.vertices.push_back({{right, top, 0.0f}, {glyph.uvMax.x, glyph.uvMin.y}, laid.colour});
    mesh.vertices.push_back({{left, top, 0.0f}, glyph.uvMin, laid.colour});
    for (const std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) {
        mesh.indices.push_back(base + corner);
    }
    mesh.items.back().indexCount += 6;
}

}  // namespace

void LayoutText(const TextStyle& style, std::string_view text, float width, float height,
                TextLayout& out) {
    out.mesh.Clear();
    out.textLines.clear();
    out.laidChars.clear();
    out.preferred = glm::vec2(0.0f);
    const std::shared_ptr<Font> font = style.font ? style.font : Font::Shipped();
    if (!font) {
        return;  // Font::Shipped has said why
    }

    RichStyle base;
    base.colour = style.colour;
    base.size = ValidFontSize(style.fontSize);
    CollectChars(*font, out.parser.Parse(text, base), out.laidChars);
    const bool wrap = style.wrap && IsPositive(width);
    BreakLines(out.laidChars, width, wrap, out.textLines);

    const float spacing = ValidLineSpacing(style.lineSpacing);
    for (TextLine& line : out.textLines) {
        line.height = static_cast<float>(line.pixelSize) * font->lineHeight() * spacing;
        out.preferred.x = std::max(out.preferred.x, line.width);
        out.preferred.y += line.height;
    }
    const float boxWidth = IsPositive(width) ? width : out.preferred.x;
    const float boxHeight = IsPositive(height) ? height : out.preferred.y;
    // The upper edge of the block of lines, with y up. For a box 100 high and text 60 high it is
    // 100 for Top, 60 for Bottom and 80 for Middle, which leaves 20 above and below.
    float top = boxHeight;
    if (style.vertical == VerticalAlignment::Bottom) {
        top = out.preferred.y;
    } else if (style.vertical == VerticalAlignment::Middle) {
        top = (boxHeight + out.preferred.y) * 0.5f;
    }

    ItemPage itemPage;
    for (TextLine& line : out.textLines) {
        line.baseline = top - static_cast<float>(line.pixelSize) * font->ascender();
        top -= line.height;
        if (style.horizontal == HorizontalAlignment::Centre) {
            line.x = (boxWidth - line.width) * 0.5f;
        } else if (style.horizontal == HorizontalAlignment::Right) {
            line.x = boxWidth - line.width;
        }
        // An empty line has already taken its height. Its first may equal laidChars.size(), so it
        // must not reach the lookup below.
        if (line.count == 0) {
            continue;
        }
        // Carries the line from the endless line to its aligned place: x 20 and a first character
        // at 300 give -280.
        const float shift = line.x - out.laidChars[line.first].x;
        for (std::uint32_t i = line.first; i < line.first + line.count; ++i) {
            LaidChar& laid = out.laidChars[i];
            laid.x += shift;
            laid.baseline = line.baseline;
            if (laid.glyph && laid.glyph->page >= 0) {
                AddQuad(laid, out.mesh, itemPage);
            }
        }
    }
}

void TextLayout::Reserve(std::string_view text) {
    if (text.empty()) {
        return;
    }
    // A byte is at most one character, a character at most one quad and one line.
    const std::size_t n = text.size();
    laidChars.reserve(n);
    textLines.reserve(n);
    mesh.vertices.reserve(4 * n);
    mesh.indices.reserve(6 * n);
    mesh.items.reserve(1);
    parser.Reserve(text);
}

TextLayout LayoutText(const TextStyle& style, std::string_view text, float width, float height) {
    TextLayout layout;
    LayoutText(style, text, width, height, layout);
    return layout;
}

// Indices and item starts count from their own list's beginning, so both are rebased: onto 8
// vertices and 12 indices, index 2 becomes 10 and firstIndex 0 becomes 12. Both bases must be read
// before anything is appended.
void AppendGlyphs(const TextLayout& layout, glm::vec3 offset, DrawList& out) {
    const DrawList& glyphs = layout.drawList();
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    const auto firstIndex = static_cast<std::uint32_t>(out.indices.size());
    for (DrawVertex v : glyphs.vertices) {
        v.position += offset;
        v.uv.y = 1.0f - v.uv.y;
        out.vertices.push_back(v);
    }
    for (const std::uint32_t index : glyphs.indices) {
        out.indices.push_back(base + index);
    }
    for (DrawItem item : glyphs.items) {
        item.firstIndex += firstIndex;
        out.items.push_back(std::move(item));
    }
}

}  // namespace engine
