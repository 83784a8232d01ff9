/*
 * Builds the UI pieces that the flat scenes share. A scene calls MakeScreen first and uses the
 * panel it returns as the parent for everything else. Place sets up a centred rectangle, and
 * Label, Card, both buttons and Field start from it and add their own components. They return
 * references to what they made, so the caller can attach listeners, change settings or keep a Ref.
 */
#include "content/scenes/ScreenLayout.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RoundedShapes.h"
#include "engine/ui/Text.h"
#include "game/common/UISafeArea.h"
#include "game/localisation/SetLocalizedText.h"

namespace content::screen {
namespace {

// Warm, not grey: the text colour, faint.
const glm::vec4 shadowColour = glm::vec4(glm::vec3(ink), 0.28f);
// With y up, the negative offset drops the shadow below its shape.
constexpr glm::vec2 shadowOffset{0.0f, -6.0f};

// A rectangle that fills its parent.
void Fill(engine::Object& o) {
    engine::RectTransform& rt = engine::RectTransform::Of(o);
    // The anchors sit on the parent's corners, so a size delta of zero means exactly the parent's
    // size, also after the parent is resized.
    rt.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rt.SetSizeDelta({0.0f, 0.0f});
    rt.SetAnchoredPosition({0.0f, 0.0f});
}

}  // namespace

engine::Object& MakeScreen(engine::Engine& engine) {
    engine::Object& root = engine.CreateObject("Canvas");
    root.AddComponent<engine::Canvas>();
    // Portrait phones: follow the width, so the columns never leave the screen.
    root.AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.0f;
    engine::Object& background = engine.CreateChild(root, "Background");
    Fill(background);
    auto* image = background.AddComponent<engine::Image>();
    image->colour = paper;
    // The background covers the whole screen and must not take pointer hits.
    image->raycastTarget = false;
    // The paper runs under notches; the controls stay clear of them.
    engine::Object& safeArea = engine.CreateChild(root, "SafeArea");
    Fill(safeArea);
    safeArea.AddComponent<UISafeArea>();
    // Callers get this panel and not the canvas root, even where they name it canvas. Whatever
    // they add is therefore laid out within the safe area.
    return safeArea;
}

engine::Object& Place(engine::Engine& engine, engine::Object& parent, const std::string& name,
                      glm::vec2 centre, glm::vec2 size) {
    engine::Object& o = engine.CreateChild(parent, name);
    engine::RectTransform& rt = engine::RectTransform::Of(o);
    // Both anchors meet in the parent's middle, so the size delta is the real size and does not
    // stretch with the parent. With the pivot centred too, a title at y = 720 and 120 high spans
    // 660 to 780.
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(centre);
    return o;
}

engine::Text& Label(engine::Engine& engine, engine::Object& parent, const std::string& name,
                    glm::vec2 centre, glm::vec2 size, const std::string& key, float fontSize,
                    glm::vec4 colour, engine::HorizontalAlignment align) {
    engine::Object& o = Place(engine, parent, name, centre, size);
    auto* text = o.AddComponent<engine::Text>();
    text->fontSize = fontSize;
    text->colour = colour;
    text->horizontalAlignment = align;
    text->verticalAlignment = engine::VerticalAlignment::Middle;
    // Labels lie on top of buttons and fields, and would otherwise catch the presses meant for
    // them.
    text->raycastTarget = false;
    // Without a key no SetLocalizedText is added, so nothing here competes with code that writes
    // the text itself.
    if (!key.empty()) {
        o.AddComponent<SetLocalizedText>()->key = key;
    }
    return *text;
}

engine::Image& Card(engine::Engine& engine, engine::Object& parent, const std::string& name,
                    glm::vec2 centre, glm::vec2 size) {
    auto* card = Place(engine, parent, name, centre, size).AddComponent<engine::Image>();
    card->colour = white;
    // A card used as a control has to turn this back on, as the language screen does.
    card->raycastTarget = false;
    engine::MakeRounded(*card, cardRadius);
    engine::AddRoundedShadow(*card, shadowOffset, shadowColour);
    return *card;
}

engine::Button& PrimaryButton(engine::Engine& engine, engine::Object& parent,
                              const std::string& name, glm::vec2 centre, const std::string& key,
                              glm::vec2 size) {
    engine::Object& o = Place(engine, parent, name, centre, size);
    // This image is the button's surface, so unlike a card's its raycastTarget is not turned off.
    auto* image = o.AddComponent<engine::Image>();
    image->colour = primary;
    engine::MakeRounded(*image, buttonRadius);
    engine::AddRoundedShadow(*image, shadowOffset, shadowColour);
    auto* button = o.AddComponent<engine::Button>();
    // Taking 48 off the width keeps the text 24 clear of each side: a button 840 wide gets a label
    // 792 wide.
    Label(engine, o, "Label", {0.0f, 0.0f}, size - glm::vec2(48.0f, 0.0f), key, buttonTextSize,
          white);
    return *button;
}

engine::Button& SecondaryButton(engine::Engine& engine, engine::Object& parent,
                                const std::string& name, glm::vec2 centre, const std::string& key,
                                glm::vec2 size) {
    engine::Object& o = Place(engine, parent, name, centre, size);
    auto* outline = o.AddComponent<engine::Image>();
    outline->colour = primary;
    // Only the outline is drawn, so the paper shows through and the label takes the primary colour
    // where the other button has white.
    engine::MakeRounded(*outline, buttonRadius, engine::RoundedStyle::Outlined);
    auto* button = o.AddComponent<engine::Button>();
    Label(engine, o, "Label", {0.0f, 0.0f}, size - glm::vec2(48.0f, 0.0f), key, buttonTextSize,
          primary);
    return *button;
}

engine::InputField& Field(engine::Engine& engine, engine::Object& parent, const std::string& name,
                          glm::vec2 centre, const std::string& placeholderKey, bool password) {
    const glm::vec2 size = buttonSize;
    engine::Object& o = Place(engine, parent, name, centre, size);
    auto* box = o.AddComponent<engine::Image>();
    box->colour = paper;
    engine::MakeRounded(*box, fieldRadius);
    auto* field = o.AddComponent<engine::InputField>();
    // The outline is a separate child because the box's own image already draws the paper fill. It
    // stretches with the field and ignores pointers, so clicks reach the box.
    engine::Object& outline = engine.CreateChild(o, "Outline");
    Fill(outline);
    auto* ring = outline.AddComponent<engine::Image>();
    ring->raycastTarget = false;
    engine::MakeRounded(*ring, fieldRadius, engine::RoundedStyle::Outlined);
    // No colour is set on the ring here; the field gets it as the graphic that shows focus.
    field->focusGraphic = engine::Ref(ring);
    // This leaves 32 free on each side, so 840 becomes 776. Placeholder and typed text share this
    // rectangle, size and alignment, so the text starts where the placeholder stood.
    const glm::vec2 inner = size - glm::vec2(64.0f, 0.0f);
    field->placeholder =
        engine::Ref(&Label(engine, o, "Placeholder", {0.0f, 0.0f}, inner, placeholderKey, bodySize,
                           secondaryInk, engine::HorizontalAlignment::Left));
    // The empty key matters here: the content belongs to the field, and a language text must not
    // replace what the user typed.
    field->textComponent = engine::Ref(&Label(engine, o, "Text", {0.0f, 0.0f}, inner, "", bodySize,
                                              ink, engine::HorizontalAlignment::Left));
    field->contentType =
        password ? engine::InputContentType::Password : engine::InputContentType::Standard;
    // The escape is the bullet character, set for both content types.
    field->maskCharacter = "\u2022";
    return *field;
}

}  // namespace content::screen
