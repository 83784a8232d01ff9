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
    // Without wrapping, the laid-out character (at or past the end: the end of the text) that
    // the label keeps in view by sliding its text sideways, as little as it can, never leaving
    // room after the text's end while its start is cut off; negative: no sliding. What slides
    // out is not clipped here: a RectMask above the label does that. One-line input fields set
    // it on their label.
    int keepInView = -1;

    // The layout of the last draw: lines, characters, preferred size.
    const TextLayout& layout() const { return laidOut; }
    // Where the last draw put the caret, in the label's local space; empty when it drew none.
    const std::optional<Rect>& caretRect() const { return drawnCaret; }
    // How far the last draw slid the text to the left, in pixels (negative: to the right).
    float horizontalScroll() const { return scroll; }

    void PopulateMesh(GraphicMesh& mesh) override;
    // The layout's storage is taken here and when the label comes on, so that drawing it
    // later (a list scrolled into view) allocates nothing.
    void OnClippedOut() override;

protected:
    void OnEnable() override;

private:
    // Where a caret before laid-out character `index` stands, in the layout's pixels.
    struct CaretPlace {
        float x = 0.0f;
        float baseline = 0.0f;
        float pixelSize = 0.0f;
    };
    std::optional<CaretPlace> CaretAt(int index, glm::vec2 box) const;
    std::optional<Rect> CaretBox(glm::vec2 box) const;
    float ScrollKeepingInView(float width) const;

    // What `laidOut` was laid out from: an unchanged label is not laid out again.
    struct LayoutInputs {
        TextStyle style;
        std::string text;
        float width = 0.0f;
        float height = 0.0f;
    };
    bool SameLayoutInputs(const TextStyle& style, float width, float height) const;
    void ReserveFor(const std::string& coming);

    TextLayout laidOut;
    LayoutInputs laidOutFrom;
    bool laidOutValid = false;
    std::optional<Rect> drawnCaret;
    float scroll = 0.0f;
};

}  // namespace engine
