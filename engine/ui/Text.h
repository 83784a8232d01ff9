#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Rect.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

template <class T>
class ComponentType;

class Font;

// A rich-text label in its rectangle: `text` may hold "<color=#...>", "<size=...>" and
// "<mspace=...>" tags (see RichTextParser). Words wrap at the rectangle's width; text that does
// not fit overflows it. The colour (× tint) is that of untagged text.
class Text : public Graphic {
public:
    // What documents may set on it, call and wire.
    static void Describe(ComponentType<Text>& type);

    Text();

    std::string text;
    std::shared_ptr<Font> font;  // null: the shipped regular face
    float fontSize = 40.0f;      // pixels
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    float lineSpacing = 1.0f;
    bool wrap = true;
    // A bar before laid-out character `caretIndex` (at or past the end: after the last one),
    // caretWidth pixels wide and as tall as its line, in the text's colour; negative: none.
    // Input fields set it on their label.
    int caretIndex = -1;
    float caretWidth = 4.0f;

    // The layout of the last draw: lines, characters, preferred size.
    const TextLayout& layout() const { return laidOut; }
    // Where the last draw put the caret, in the label's local space; empty when it drew none.
    const std::optional<Rect>& caretRect() const { return drawnCaret; }

    void PopulateMesh(GraphicMesh& mesh) override;

private:
    std::optional<Rect> CaretBox(glm::vec2 box) const;

    TextLayout laidOut;
    std::optional<Rect> drawnCaret;
};

}  // namespace engine
