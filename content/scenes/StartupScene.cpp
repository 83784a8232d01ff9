#include "content/scenes/SceneBuilders.h"
#include "content/scenes/ScreenLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/service/IntializationScript.h"

namespace content {

// Shown for the frame or two the language takes; then the loading scene.
void BuildStartupScene(engine::Engine& engine) {
    engine::Object& canvas = screen::MakeScreen(engine);
    screen::Label(engine, canvas, "Title", {0.0f, 120.0f}, {960.0f, 120.0f}, "appTitle",
                  screen::titleSize, screen::primary);
    screen::Label(engine, canvas, "Tagline", {0.0f, -20.0f}, {960.0f, 120.0f}, "appTagline",
                  screen::bodySize, screen::secondaryInk);
    engine.CreateObject("Start").AddComponent<IntializationScript>();
}

}  // namespace content
