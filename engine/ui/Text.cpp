#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/documents/ComponentType.h"
#include "engine/text/Font.h"
#include "engine/ui/GraphicMesh.h"

namespace engine {

// Body text of the palette, #23221F.
Text::Text() {
    colour = glm::vec4(0x23, 0x22, 0x1F, 0xFF) / 255.0f;
}

void Text::OnEnable() {
    ReserveFor(text);
}

void Text::OnClippedOut() {
    ReserveFor(text);
}

void Text::ReserveFor(const std::string& coming) {
    laidOut.Reserve(coming);
    laidOutFrom.text.reserve(coming.size());
}

bool Text::SameLayoutInputs(const TextStyle& style, float width, float height) const {
    if (!laidOutValid) {
        return false;
    }
    const LayoutInputs& from = laidOutFrom;
    const TextStyle& was = from.style;
    return from.width == width && from.height == height && from.text == text &&
           was.font == style.font && was.fontSize == style.fontSize && was.colour == style.colour &&
           was.horizontal == style.horizontal && was.vertical == style.vertical &&
           was.lineSpacing == style.lineSpacing && was.wrap == style.wrap;
}

void Text::PopulateMesh(GraphicMesh& mesh) {
    const Rect& r = mesh.rect();
    TextStyle style;
    style.font = font;
    style.fontSize = fontSize;
    style.colour = VertexColour();
    style.horizontal = horizontalAlignment;
    style.vertical = verticalAlignment;
    style.lineSpacing = lineSpacing;
    style.wrap = wrap;
    // Glyphs never move in their atlas, so a layout of the same inputs stays right.
    if (!SameLayoutInputs(style, r.width, r.height)) {
        LayoutText(style, text, r.width, r.height, laidOut);
        laidOutFrom.style = style;
        laidOutFrom.text = text;
        laidOutFrom.width = r.width;
        laidOutFrom.height = r.height;
        // A face that failed to load may load on a later try.
        laidOutValid = font != nullptr || Font::Shipped() != nullptr;
    }
    scroll = ScrollKeepingInView(r.width);
    const glm::vec2 origin = r.min() - glm::vec2(scroll, 0.0f);

    // The layout's pixels start at the label's bottom-left corner; AddVertex numbers the
    // copies consecutively, so the layout's indices only need the first copy's number added.
    // The atlas counts v from its top row, the renderer from the bottom one.
    const DrawList& glyphs = laidOut.drawList();
    std::uint32_t base = 0;
    for (std::size_t i = 0; i < glyphs.vertices.size(); ++i) {
        const DrawVertex& v = glyphs.vertices[i];
        const std::uint32_t index = mesh.AddVertex(origin + glm::vec2(v.position),
                                                   glm::vec2(v.uv.x, 1.0f - v.uv.y), v.colour);
        base = i == 0 ? index : base;
    }
    for (const DrawItem& item : glyphs.items) {
        mesh.SetTexture(item.texture);
        for (std::uint32_t i = item.firstIndex; i + 2 < item.firstIndex + item.indexCount; i += 3) {
            mesh.AddTriangle(base + glyphs.indices[i], base + glyphs.indices[i + 1],
                             base + glyphs.indices[i + 2]);
        }
    }

    drawnCaret = caretIndex >= 0 ? CaretBox(r.size()) : std::nullopt;
    if (drawnCaret) {
        drawnCaret->x += r.x - scroll;
        drawnCaret->y += r.y;
        mesh.SetTexture(nullptr);
        mesh.AddQuad(*drawnCaret, glm::vec2(0.0f), glm::vec2(1.0f), style.colour);
    }
}

std::optional<Text::CaretPlace> Text::CaretAt(int index, glm::vec2 box) const {
    const std::shared_ptr<Font> face = font ? font : Font::Shipped();
    if (!face) {
        return std::nullopt;
    }
    const std::vector<TextLine>& lines = laidOut.lines();
    const std::vector<LaidChar>& chars = laidOut.chars();
    CaretPlace place;
    if (lines.empty()) {
        // Nothing laid out: where the first character would go.
        if (!std::isfinite(fontSize) || fontSize < 1.0f) {
            return std::nullopt;
        }
        place.pixelSize = std::round(std::min(fontSize, static_cast<float>(Font::maxPixelSize)));
        const float spacing = std::isfinite(lineSpacing) && lineSpacing > 0.0f ? lineSpacing : 1.0f;
        const float height = place.pixelSize * face->lineHeight() * spacing;
        const float boxHeight = std::max(box.y, 0.0f);
        float top = boxHeight;
        if (verticalAlignment == VerticalAlignment::Bottom) {
            top = height;
        } else if (verticalAlignment == VerticalAlignment::Middle) {
            top = (boxHeight + height) * 0.5f;
        }
        place.baseline = top - place.pixelSize * face->ascender();
        const float boxWidth = std::max(box.x, 0.0f);
        place.x = horizontalAlignment == HorizontalAlignment::Centre  ? boxWidth * 0.5f
                  : horizontalAlignment == HorizontalAlignment::Right ? boxWidth
                                                                      : 0.0f;
        return place;
    }
    const auto at = static_cast<std::uint32_t>(index);
    // The last line that starts at or before the caret.
    auto line = std::upper_bound(lines.begin(), lines.end(), at,
                                 [](std::uint32_t i, const TextLine& l) { return i < l.first; });
    line = line == lines.begin() ? line : line - 1;
    if (at < line->first + line->count) {
        place.x = chars[at].x;
    } else {
        // After the line's last shown character, past any spaces that end it.
        place.x = line->x + line->width;
        const auto end = std::min<std::size_t>(at, chars.size());
        for (std::size_t i = line->first + line->count; i < end; ++i) {
            place.x += chars[i].advance;
        }
    }
    place.baseline = line->baseline;
    place.pixelSize = static_cast<float>(line->pixelSize);
    return place;
}

std::optional<Rect> Text::CaretBox(glm::vec2 box) const {
    const std::shared_ptr<Font> face = font ? font : Font::Shipped();
    const std::optional<CaretPlace> place = CaretAt(caretIndex, box);
    if (!face || !place || !(caretWidth > 0.0f)) {
        return std::nullopt;
    }
    const float bottom = place->baseline - place->pixelSize * face->descender();
    const float top = place->baseline + place->pixelSize * face->ascender();
    return Rect{place->x - caretWidth * 0.5f, bottom, caretWidth, top - bottom};
}

float Text::ScrollKeepingInView(float width) const {
    const std::vector<TextLine>& lines = laidOut.lines();
    if (keepInView < 0 || wrap || lines.empty() || !(width > 0.0f)) {
        return 0.0f;
    }
    const std::optional<CaretPlace> place = CaretAt(keepInView, glm::vec2(width, 0.0f));
    if (!place) {
        return 0.0f;
    }
    float left = 0.0f;
    float right = place->x;
    for (const TextLine& line : lines) {
        left = std::min(left, line.x);
        right = std::max(right, line.x + line.width);
    }
    // The caret bar is centred on its place and must show whole.
    const float margin = std::max(caretWidth, 0.0f) * 0.5f;
    if (left >= 0.0f && right + margin <= width) {
        return 0.0f;  // it all fits: the text stays where its alignment puts it
    }
    const float lowest = left - margin;
    const float highest = std::max(lowest, right + margin - width);
    // The least slide from the last one that shows the caret...
    float slid = std::max(std::min(scroll, place->x - margin), place->x + margin - width);
    // ... with no room after the end while the start is cut off, nor before the start.
    return std::max(std::min(slid, highest), lowest);
}

void Text::Describe(ComponentType<Text>& type) {
    ComponentType<Graphic> graphic = type.AsBase<Graphic>();
    Graphic::Describe(graphic);
    type.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Enum("horizontalAlignment", &Text::horizontalAlignment, horizontalAlignmentNames)
        .Enum("verticalAlignment", &Text::verticalAlignment, verticalAlignmentNames)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("wrap", &Text::wrap);
}

}  // namespace engine
