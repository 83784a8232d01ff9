/*
 * Builds the language screen with a single card that serves as the pattern for the choices. The
 * card holds a mat, a flag and an empty name label, and is handed to LanguageChoiceManager as its
 * prototype. This code sets neither the flag's picture nor the name's text.
 */
#include "content/scenes/SceneBuilders.h"
#include "content/scenes/ScreenLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RoundedShapes.h"
#include "game/localisation/LanguageChoiceManager.h"

namespace content {

void BuildLanguageSelectScene(engine::Engine& engine) {
    engine::Object& canvas = screen::MakeScreen(engine);
    screen::Label(engine, canvas, "Title", {0.0f, 720.0f}, {960.0f, 120.0f}, "chooseLanguage",
                  screen::titleSize, screen::primary);

    // The card is the button: the flag on a paper mat (a white flag must not melt into the
    // card), and the language's name under it.
    constexpr glm::vec2 cardSize{480.0f, 320.0f};
    // Raised by 36, the 216-high mat spans -72 to 144 in a card that ends at 160. That leaves 16
    // above it, the same as at its sides, and room below for the name.
    constexpr glm::vec2 matCentre{0.0f, 36.0f};
    engine::Image& card = screen::Card(engine, canvas, "LanguageChoice", {0.0f, 360.0f}, cardSize);
    // Card() turns pointer hits off, but this card carries the Button and must receive them.
    card.raycastTarget = true;
    engine::Object& prototype = card.object();
    prototype.AddComponent<engine::Button>();
    auto* mat = screen::Place(engine, prototype, "Mat", matCentre, {448.0f, 216.0f})
                    .AddComponent<engine::Image>();
    mat->colour = screen::paper;
    // The mat covers most of the card, so it must let presses through to the button below; the
    // flag does the same.
    mat->raycastTarget = false;
    engine::MakeRounded(*mat, screen::fieldRadius);
    auto* flag = screen::Place(engine, prototype, LanguageChoiceManager::flagObjectName, matCentre,
                               {424.0f, 192.0f})
                     .AddComponent<engine::Image>();
    flag->preserveAspect = true;
    flag->raycastTarget = false;
    screen::Label(engine, prototype, "Name", {0.0f, -116.0f}, {432.0f, 80.0f}, "",
                  screen::bodySize);

    engine.CreateObject("LanguageChoice")
        .AddComponent<LanguageChoiceManager>()
        ->languageChoicePrototype = engine::Ref(&prototype);
}

}  // namespace content
