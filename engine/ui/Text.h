#pragma once

#include <memory>
#include <string>

#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Font;

// A rich-text label in its rectangle: `text` may hold "<color=#...>", "<size=...>" and
// "<mspace=...>" tags (see RichTextParser). Words wrap at the rectangle's width; text that does
// not fit overflows it. The colour (× tint) is that of untagged text.
class Text : public Graphic {
public:
    Text();

    std::string text;
    std::shared_ptr<Font> font;  // null: the shipped regular face
    float fontSize = 40.0f;      // pixels
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    float lineSpacing = 1.0f;
    bool wrap = true;

    // The layout of the last draw: lines, characters, preferred size.
    const TextLayout& layout() const { return laidOut; }

    void PopulateMesh(GraphicMesh& mesh) override;

private:
    TextLayout laidOut;
};

}  // namespace engine
