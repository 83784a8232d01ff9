#include "content/scenes/ScreenLayout.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/localisation/SetLocalizedText.h"

namespace content::screen {

engine::Object& MakeScreen(engine::Engine& engine) {
    engine::Object& root = engine.CreateObject("Canvas");
    root.AddComponent<engine::Canvas>();
    // Portrait phones: follow the width, so the columns never leave the screen.
    root.AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.0f;
    engine::Object& background = engine.CreateChild(root, "Background");
    engine::RectTransform& rt = engine::RectTransform::Of(background);
    rt.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rt.SetSizeDelta({0.0f, 0.0f});
    rt.SetAnchoredPosition({0.0f, 0.0f});
    auto* image = background.AddComponent<engine::Image>();
    image->colour = paper;
    image->raycastTarget = false;
    return root;
}

engine::Object& Place(engine::Engine& engine, engine::Object& parent, const std::string& name,
                      glm::vec2 centre, glm::vec2 size) {
    engine::Object& o = engine.CreateChild(parent, name);
    engine::RectTransform& rt = engine::RectTransform::Of(o);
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
    text->raycastTarget = false;
    if (!key.empty()) {
        o.AddComponent<SetLocalizedText>()->key = key;
    }
    return *text;
}

engine::Button& PrimaryButton(engine::Engine& engine, engine::Object& parent,
                              const std::string& name, glm::vec2 centre, const std::string& key,
                              glm::vec2 size) {
    engine::Object& o = Place(engine, parent, name, centre, size);
    o.AddComponent<engine::Image>()->colour = primary;
    auto* button = o.AddComponent<engine::Button>();
    Label(engine, o, "Label", {0.0f, 0.0f}, size - glm::vec2(48.0f, 0.0f), key, buttonTextSize,
          white);
    return *button;
}

engine::InputField& Field(engine::Engine& engine, engine::Object& parent, const std::string& name,
                          glm::vec2 centre, const std::string& placeholderKey, bool password) {
    const glm::vec2 size = buttonSize;
    engine::Object& o = Place(engine, parent, name, centre, size);
    o.AddComponent<engine::Image>()->colour = white;
    auto* field = o.AddComponent<engine::InputField>();
    const glm::vec2 inner = size - glm::vec2(64.0f, 0.0f);
    field->placeholder = &Label(engine, o, "Placeholder", {0.0f, 0.0f}, inner, placeholderKey,
                                bodySize, secondaryInk, engine::HorizontalAlignment::Left);
    field->textComponent = &Label(engine, o, "Text", {0.0f, 0.0f}, inner, "", bodySize, ink,
                                  engine::HorizontalAlignment::Left);
    field->contentType =
        password ? engine::InputContentType::Password : engine::InputContentType::Standard;
    return *field;
}

}  // namespace content::screen
