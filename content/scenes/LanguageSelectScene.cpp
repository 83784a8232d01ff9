#include "content/scenes/SceneBuilders.h"
#include "content/scenes/ScreenLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/localisation/LanguageChoiceManager.h"

namespace content {

void BuildLanguageSelectScene(engine::Engine& engine) {
    engine::Object& canvas = screen::MakeScreen(engine);
    screen::Label(engine, canvas, "Title", {0.0f, 720.0f}, {960.0f, 120.0f}, "chooseLanguage",
                  screen::titleSize, screen::primary);

    // The flag is the button; the language's name sits under it, inside the button's object.
    constexpr glm::vec2 flagSize{480.0f, 320.0f};
    engine::Object& prototype =
        screen::Place(engine, canvas, "LanguageChoice", {0.0f, 360.0f}, flagSize);
    prototype.AddComponent<engine::Image>()->preserveAspect = true;
    prototype.AddComponent<engine::Button>();
    screen::Label(engine, prototype, "Name", {0.0f, -flagSize.y / 2.0f - 60.0f},
                  {flagSize.x, 90.0f}, "", screen::bodySize);

    engine.CreateObject("LanguageChoice")
        .AddComponent<LanguageChoiceManager>()
        ->languageChoicePrototype = &prototype;
}

}  // namespace content
