#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"
#include "engine/text/RichText.h"

namespace engine {

class Font;
class GlyphAtlas;
struct AtlasGlyph;

enum class HorizontalAlignment { Left, Centre, Right };
enum class VerticalAlignment { Top, Middle, Bottom };
// As documents name them.
inline constexpr std::pair<const char*, HorizontalAlignment> horizontalAlignmentNames[] = {
    {"Left", HorizontalAlignment::Left},
    {"Centre", HorizontalAlignment::Centre},
    {"Right", HorizontalAlignment::Right}};
inline constexpr std::pair<const char*, VerticalAlignment> verticalAlignmentNames[] = {
    {"Top", VerticalAlignment::Top},
    {"Middle", VerticalAlignment::Middle},
    {"Bottom", VerticalAlignment::Bottom}};

// How a label's text looks before its rich-text tags change it.
struct TextStyle {
    std::shared_ptr<Font> font;                  // null: the shipped regular face
    float fontSize = 40.0f;                      // pixels, 1..Font::maxPixelSize
    glm::u8vec4 colour{0x23, 0x22, 0x1F, 0xFF};  // the house text colour
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    float lineSpacing = 1.0f;  // times the font's own distance between baselines
    bool wrap = true;
};

// A character after layout. Positions are in the label's pixels, (0, 0) at its bottom left, y
// up; only characters inside a line are placed (spaces dropped at a wrap are not).
struct LaidChar {
    char32_t code = 0;  // U+FFFD for bytes that are not UTF-8
    std::uint32_t glyphIndex = 0;
    int pixelSize = 0;
    glm::u8vec4 colour{255, 255, 255, 255};
    float x = 0.0f;  // left edge of the character's cell
    float baseline = 0.0f;
    float advance = 0.0f;    // width of the cell
    float inkOffset = 0.0f;  // from the cell's left edge to the pen the glyph is drawn at
    const AtlasGlyph* glyph = nullptr;  // null for a line break
    GlyphAtlas* atlas = nullptr;
};

// A line of laid-out text: `count` characters from `first` in TextLayout::chars(), without
// the spaces or the line break that end it.
struct TextLine {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    float x = 0.0f;  // left edge after alignment
    float baseline = 0.0f;
    float width = 0.0f;
    float height = 0.0f;  // of the line's box, which the next line's box sits right under
    int pixelSize = 0;    // the biggest on the line
};

// The result of LayoutText. Lay text out again into the same object to reuse its storage:
// once it has grown, and once the glyphs are in the atlas, a layout allocates nothing.
class TextLayout {
public:
    // Glyph quads, one item per run of glyphs on the same atlas page.
    const DrawList& drawList() const { return mesh; }
    const std::vector<TextLine>& lines() const { return textLines; }
    const std::vector<LaidChar>& chars() const { return laidChars; }
    // Width of the widest line and height of all lines: the size the text asks for.
    glm::vec2 preferredSize() const { return preferred; }
    // Takes the storage that a layout of `text` needs at most, so that its first layout
    // allocates nothing (glyphs new to the atlas aside).
    void Reserve(std::string_view text);

private:
    friend void LayoutText(const TextStyle& style, std::string_view text, float width, float height,
                           TextLayout& out);

    DrawList mesh;
    std::vector<TextLine> textLines;
    std::vector<LaidChar> laidChars;
    glm::vec2 preferred{0.0f};
    RichTextParser parser;
};

// Lays rich UTF-8 text (see RichTextParser for the tags) out in a label of `width` x `height`
// pixels: words wrap at the width (a word longer than a line is broken inside), "\n" breaks a
// line, the face's kerning applies between glyphs of one size, and the block of lines is
// aligned in the rectangle. Text that does not fit overflows it; nothing is clipped. A width or
// height that is not a positive number is taken from the text itself, and a non-positive width
// also turns wrapping off. Bad style values are logged and replaced by the defaults.
void LayoutText(const TextStyle& style, std::string_view text, float width, float height,
                TextLayout& out);
TextLayout LayoutText(const TextStyle& style, std::string_view text, float width, float height);

// Appends the layout's glyph quads to `out`, moved by `offset`, with v counted from the atlas's
// bottom row as the renderer counts it (the layout's own list counts from the top).
void AppendGlyphs(const TextLayout& layout, glm::vec3 offset, DrawList& out);

}  // namespace engine
