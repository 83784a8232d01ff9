#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"
#include "engine/text/TextLayout.h"

namespace engine {

template <class T>
class ComponentType;

class Font;

// A text label in the 3D world, on its object's xy plane: layout pixels run along the object's
// +x and +y, `pixelsPerUnit` of them to a world unit, and the object's origin is the point of
// the label's rectangle its alignment names (the centre by default; the left edge for Left, the
// top for Top). It reads left to right from its -z side, to a camera looking along the
// object's +z, as sprites do; from behind it shows mirrored. Unlit and blended, drawn after
// the opaque world and hidden behind nearer geometry.
//
// `text` may hold the rich-text tags LayoutText reads ("<color=#...>", "<size=...>",
// "<mspace=...>"). The label is laid out again only in a frame after its text or style
// changed; moving the object does not lay it out.
class TextMesh : public Component {
public:
    // What documents may set on it, call and wire.
    static void Describe(ComponentType<TextMesh>& type);

    TextMesh();

    std::string text;
    std::shared_ptr<Font> font;  // null: the shipped regular face
    float fontSize = 48.0f;      // pixels of the glyph atlas
    glm::vec4 colour;            // of untagged text
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::Centre;
    VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
    float width = 0.0f;   // world units; 0: as wide as the text, no wrapping
    float height = 0.0f;  // world units; 0: as tall as the text
    float pixelsPerUnit = 100.0f;

    // The last layout drawn, in layout pixels.
    const TextLayout& layout() const { return laidOut; }
    // How many times the label has been laid out.
    std::uint64_t layoutCount() const { return layouts; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class TextMeshRendering;

    // What the current layout was made from.
    struct Source {
        std::string text;
        std::shared_ptr<Font> font;
        float fontSize = 0.0f;
        glm::vec4 colour{0.0f};
        HorizontalAlignment horizontal = HorizontalAlignment::Centre;
        VerticalAlignment vertical = VerticalAlignment::Middle;
        float width = 0.0f;
        float height = 0.0f;
        float pixelsPerUnit = 0.0f;
    };

    bool SourceChanged() const;
    // Lays the text out when it or its style changed since the last call.
    void Refresh();

    Source source;
    bool hasLayout = false;
    std::uint64_t layouts = 0;
    TextLayout laidOut;
    DrawList glyphs;                // the layout with the renderer's uv convention
    glm::mat4 pixelsToLocal{1.0f};  // layout pixels to the object's space, aligned
};

}  // namespace engine
