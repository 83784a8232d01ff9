#include "engine/ui/Text.h"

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
}

}  // namespace engine
