#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class GlyphAtlas;

enum class FontWeight { Regular, Bold };

// One glyph as FreeType rendered it: 8-bit coverage, top row first, `pitch` bytes apart. The
// pixels belong to the font and are valid until its next RenderGlyph.
struct GlyphBitmap {
    int width = 0;
    int rows = 0;
    int pitch = 0;
    const std::uint8_t* coverage = nullptr;
    int left = 0;          // from the pen to the bitmap's left edge
    int top = 0;           // from the baseline up to the bitmap's top row
    float advance = 0.0f;  // pixels, hinted
};

// A FreeType face and the glyph atlases made from it, one per pixel size. Fonts are shared:
// whoever lays text out holds the font, and the atlases live as long as the font does. Not
// thread-safe; use fonts from the main thread.
class Font {
public:
    static constexpr int maxPixelSize = 512;

    // The shipped DejaVu Sans of `weight` ("fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf" in
    // the assets folder), loaded on first use and kept for the rest of the process. Null when it
    // cannot be loaded (logged; the next call tries again).
    static std::shared_ptr<Font> Shipped(FontWeight weight = FontWeight::Regular);
    // Any font file FreeType reads (TrueType, OpenType); null, logged, when it does not open.
    static std::shared_ptr<Font> Load(const std::string& file);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return fontName; }
    bool HasGlyph(char32_t code) const;
    // The font's glyph for `code`; for a code point it lacks, its U+FFFD glyph, or .notdef (0)
    // when it has none.
    std::uint32_t GlyphIndex(char32_t code) const;

    // Vertical metrics per pixel of font size: the ascender above the baseline, the descender
    // below it (positive) and the distance between baselines.
    float ascender() const { return ascenderPerPixel; }
    float descender() const { return descenderPerPixel; }
    float lineHeight() const { return lineHeightPerPixel; }

    // Pixels to add to the pen between the two glyphs; 0 when the face has no kerning.
    float Kerning(int pixelSize, std::uint32_t left, std::uint32_t right);
    // False, logged, when FreeType cannot render the glyph at that size.
    bool RenderGlyph(int pixelSize, std::uint32_t glyphIndex, GlyphBitmap& out);

    // The atlas of glyphs at `pixelSize`, made on first use; sizes outside 1..maxPixelSize are
    // clamped.
    GlyphAtlas& Atlas(int pixelSize);

private:
    struct Face;

    Font(std::unique_ptr<Face> face, std::string name);
    static std::shared_ptr<Font> FromBytes(std::vector<std::uint8_t> bytes, std::string name);
    bool Activate(int pixelSize);

    std::unique_ptr<Face> face;
    std::string fontName;
    std::uint32_t fallbackGlyph = 0;
    float ascenderPerPixel = 0.0f;
    float descenderPerPixel = 0.0f;
    float lineHeightPerPixel = 0.0f;
    std::unordered_map<int, std::unique_ptr<GlyphAtlas>> atlases;
};

}  // namespace engine
