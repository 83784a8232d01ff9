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
    LayoutText(style, text, r.width, r.height, laidOut);

    // The layout's pixels start at the label's bottom-left corner; AddVertex numbers the
    // copies consecutively, so the layout's indices only need the first copy's number added.
    // The atlas counts v from its top row, the renderer from the bottom one.
    const DrawList& glyphs = laidOut.drawList();
    std::uint32_t base = 0;
    for (std::size_t i = 0; i < glyphs.vertices.size(); ++i) {
        const DrawVertex& v = glyphs.vertices[i];
        const std::uint32_t index = mesh.AddVertex(r.min() + glm::vec2(v.position),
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
        drawnCaret->x += r.x;
        drawnCaret->y += r.y;
        mesh.SetTexture(nullptr);
        mesh.AddQuad(*drawnCaret, glm::vec2(0.0f), glm::vec2(1.0f), style.colour);
    }
}

std::optional<Rect> Text::CaretBox(glm::vec2 box) const {
    const std::shared_ptr<Font> face = font ? font : Font::Shipped();
    if (!face || !(caretWidth > 0.0f)) {
        return std::nullopt;
    }
    const std::vector<TextLine>& lines = laidOut.lines();
    const std::vector<LaidChar>& chars = laidOut.chars();
    float x = 0.0f;
    float baseline = 0.0f;
    float pixelSize = 0.0f;
    if (lines.empty()) {
        // Nothing laid out: where the first character would go.
        if (!std::isfinite(fontSize) || fontSize < 1.0f) {
            return std::nullopt;
        }
        pixelSize = std::round(std::min(fontSize, static_cast<float>(Font::maxPixelSize)));
        const float spacing = std::isfinite(lineSpacing) && lineSpacing > 0.0f ? lineSpacing : 1.0f;
        const float height = pixelSize * face->lineHeight() * spacing;
        const float boxHeight = std::max(box.y, 0.0f);
        float top = boxHeight;
        if (verticalAlignment == VerticalAlignment::Bottom) {
            top = height;
        } else if (verticalAlignment == VerticalAlignment::Middle) {
            top = (boxHeight + height) * 0.5f;
        }
        baseline = top - pixelSize * face->ascender();
        const float boxWidth = std::max(box.x, 0.0f);
        x = horizontalAlignment == HorizontalAlignment::Centre  ? boxWidth * 0.5f
            : horizontalAlignment == HorizontalAlignment::Right ? boxWidth
                                                                : 0.0f;
    } else {
        const auto index = static_cast<std::uint32_t>(caretIndex);
        // The last line that starts at or before the caret.
        auto line =
            std::upper_bound(lines.begin(), lines.end(), index,
                             [](std::uint32_t i, const TextLine& l) { return i < l.first; });
        line = line == lines.begin() ? line : line - 1;
        if (index < line->first + line->count) {
            x = chars[index].x;
        } else {
            // After the line's last shown character, past any spaces that end it.
            x = line->x + line->width;
            const auto end = std::min<std::size_t>(index, chars.size());
            for (std::size_t i = line->first + line->count; i < end; ++i) {
                x += chars[i].advance;
            }
        }
        baseline = line->baseline;
        pixelSize = static_cast<float>(line->pixelSize);
    }
    const float bottom = baseline - pixelSize * face->descender();
    const float top = baseline + pixelSize * face->ascender();
    return Rect{x - caretWidth * 0.5f, bottom, caretWidth, top - bottom};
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
