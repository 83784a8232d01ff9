/*
 * Lays text out into glyphs measured in pixels and builds the matrix that takes them into the
 * object's space. Enabling and disabling add the component to TextMeshRendering and remove it.
 * Refresh compares the public fields with the copy kept from the last layout and rebuilds glyphs
 * and matrix together when one differs, so calling it on unchanged text is cheap.
 */
#include "engine/render/TextMesh.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/documents/ComponentType.h"
#include "engine/render/TextMeshRendering.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

constexpr float defaultPixelsPerUnit = 100.0f;

// NaN counts as equal to NaN, so a bad value is laid out (and logged) once, not every frame.
bool Same(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool Same(const glm::vec4& a, const glm::vec4& b) {
    return Same(a.r, b.r) && Same(a.g, b.g) && Same(a.b, b.b) && Same(a.a, b.a);
}

bool UsableSize(float worldUnits) {
    return std::isfinite(worldUnits) && worldUnits > 0.0f;
}

// The share of the box lying left of the object's origin; values not listed fall back to the
// centre.
float PivotOf(HorizontalAlignment alignment) {
    switch (alignment) {
        case HorizontalAlignment::Left:
            return 0.0f;
        case HorizontalAlignment::Right:
            return 1.0f;
        case HorizontalAlignment::Centre:
            break;
    }
    return 0.5f;
}

float PivotOf(VerticalAlignment alignment) {
    switch (alignment) {
        case VerticalAlignment::Bottom:
            return 0.0f;
        case VerticalAlignment::Top:
            return 1.0f;
        case VerticalAlignment::Middle:
            break;
    }
    return 0.5f;
}

}  // namespace

// Body text of the palette, #23221F.
TextMesh::TextMesh() : colour(glm::vec4(0x23, 0x22, 0x1F, 0xFF) / 255.0f) {}

void TextMesh::OnEnable() {
    Engine::Current().Service<TextMeshRendering>().Add(*this);
}

void TextMesh::OnDisable() {
    Engine::Current().Service<TextMeshRendering>().Remove(*this);
}

bool TextMesh::SourceChanged() const {
    // hasLayout comes first, so a new component is laid out even if its fields equal the blank
    // copy.
    return !hasLayout || source.text != text || source.font != font ||
           !Same(source.fontSize, fontSize) || !Same(source.colour, colour) ||
           source.horizontal != horizontalAlignment || source.vertical != verticalAlignment ||
           !Same(source.width, width) || !Same(source.height, height) ||
           !Same(source.pixelsPerUnit, pixelsPerUnit);
}

void TextMesh::Refresh() {
    if (!SourceChanged()) {
        return;
    }
    // The raw values are copied, before any fallback below, so a bad pixelsPerUnit matches next
    // time and is not logged again.
    source.text = text;
    source.font = font;
    source.fontSize = fontSize;
    source.colour = colour;
    source.horizontal = horizontalAlignment;
    source.vertical = verticalAlignment;
    source.width = width;
    source.height = height;
    source.pixelsPerUnit = pixelsPerUnit;
    hasLayout = true;
    ++layouts;

    float perUnit = pixelsPerUnit;
    if (!UsableSize(perUnit)) {
        Log::Error("TextMesh: pixelsPerUnit must be a positive number; using 100");
        perUnit = defaultPixelsPerUnit;
    }
    // World units become layout pixels: a width of 2 at 100 per unit is 200. Zero, negative or
    // non-finite sizes become 0.
    const float boxWidth = UsableSize(width) ? width * perUnit : 0.0f;
    const float boxHeight = UsableSize(height) ? height * perUnit : 0.0f;

    TextStyle style;
    style.font = font;
    style.fontSize = fontSize;
    // Clamped first, as converting an out-of-range float to a byte is undefined; rounding makes
    // 0.999 (254.7) 255, where truncation would give 254.
    style.colour = glm::u8vec4(glm::round(glm::clamp(colour, 0.0f, 1.0f) * 255.0f));
    style.horizontal = horizontalAlignment;
    style.vertical = verticalAlignment;
    LayoutText(style, text, boxWidth, boxHeight, laidOut);

    // AppendGlyphs adds to the list, so the previous layout's glyphs must go first.
    glyphs.Clear();
    AppendGlyphs(laidOut, glm::vec3(0.0f), glyphs);

    // A size of 0 is the text's own, as LayoutText takes it.
    const glm::vec2 box(boxWidth > 0.0f ? boxWidth : laidOut.preferredSize().x,
                        boxHeight > 0.0f ? boxHeight : laidOut.preferredSize().y);
    const glm::vec2 pivot(PivotOf(horizontalAlignment), PivotOf(verticalAlignment));
    // The translation applies first, in pixels, then the scale. For a centred, middle-aligned box
    // of 200x50 at 100 per unit, the corner (0, 0) goes to (-100, -25) and then to (-1, -0.25).
    pixelsToLocal = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f / perUnit)) *
                    glm::translate(glm::mat4(1.0f), glm::vec3(-pivot * box, 0.0f));
}

void TextMesh::Describe(ComponentType<TextMesh>& type) {
    type.Field("text", &TextMesh::text)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("colour", &TextMesh::colour)
        .Enum("horizontalAlignment", &TextMesh::horizontalAlignment, horizontalAlignmentNames)
        .Enum("verticalAlignment", &TextMesh::verticalAlignment, verticalAlignmentNames)
        .Field("width", &TextMesh::width)
        .Field("height", &TextMesh::height)
        .Field("pixelsPerUnit", &TextMesh::pixelsPerUnit);
}

}  // namespace engine
