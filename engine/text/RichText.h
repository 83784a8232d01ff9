#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// What a run of rich text looks like. `monospace` 0 means glyphs keep their own advances;
// otherwise every glyph advances that much, in ems of its own size when `monospaceInEm`, else in
// pixels.
struct RichStyle {
    glm::u8vec4 colour{255, 255, 255, 255};
    float size = 40.0f;  // pixels
    float monospace = 0.0f;
    bool monospaceInEm = false;

    bool operator==(const RichStyle&) const = default;
};

// Text between tags, as a view into the parsed string.
struct RichRun {
    std::string_view text;
    RichStyle style;
};

// Splits rich text into styled runs. Tags, nested in any order, each closed by its own end tag:
//   <color=#RRGGBB> or <color=#RRGGBBAA> ... </color>
//   <size=N> or <size=Npx> ... </size>            N pixels, 0 < N <= Font::maxPixelSize
//   <mspace=Nem> or <mspace=N[px]> ... </mspace>   0 < N <= 1000
// Tag names and units ignore case. A tag left open lasts to the end of the text. Anything else
// between '<' and '>' - unknown names, bad values, an end tag with nothing open - is kept as
// text, and so is a '<' with no '>' after it. Adjacent text of the same style is one run.
// The parser keeps its storage between calls, so parsing again does not allocate once it has
// grown.
class RichTextParser {
public:
    // The runs of `text`, valid until the next Parse and while `text` lives.
    const std::vector<RichRun>& Parse(std::string_view text, const RichStyle& base);
    // Takes the storage that parsing `text` needs at most.
    void Reserve(std::string_view text);

private:
    struct Monospace {
        float value = 0.0f;
        bool inEm = false;
    };

    bool ApplyTag(std::string_view tag);
    void Append(std::string_view text);

    RichStyle base;
    RichStyle current;
    std::vector<glm::u8vec4> colours;
    std::vector<float> sizes;
    std::vector<Monospace> monospaces;
    std::vector<RichRun> runs;
};

}  // namespace engine
