/*
 * Waits, through a hook after each rendered frame, for the game choice scene, then opens the
 * requested level once. `Launch` looks the category up by name in `MealManager::allCatagories`,
 * and a failed lookup leaves its message in `error` for `fault()`.
 */
#include "app/LevelOption.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/util/Log.h"
#include "game/catalogue/MealManager.h"
#include "game/menus/LevelLoader.h"

namespace app {

LevelOption::LevelOption(engine::Engine& engine, std::string catagory, int difficulty,
                         bool headless)
    : engine(engine), catagory(std::move(catagory)), difficulty(difficulty), headless(headless) {
    hook = engine.AddFrameHook(engine::FrameSlot::AfterRender, [this] { AfterFrame(); });
}

LevelOption::~LevelOption() {
    engine.RemoveFrameHook(hook);
}

void LevelOption::AfterFrame() {
    if (!done && engine.ActiveSceneName() == LevelLoader::gameModeSelectionSceneName) {
        // Set before launching, so coming back to the game choice later does not open the level
        // again, whether or not the category was found.
        done = true;
        Launch();
    }
}

void LevelOption::Launch() {
    // The exact name: a prefix would open a level the player did not ask for.
    std::string known;
    for (const std::shared_ptr<Catagory>& c : MealManager::allCatagories) {
        if (c->name == catagory) {
            engine::Log::Info("--level: opening " + catagory + " at difficulty " +
                              std::to_string(difficulty));
            c->LoadAsLevel(difficulty);
            return;
        }
        // Builds the list for the message as it searches, e.g. "Drinks", "Mains", each name in
        // quotes.
        known += (known.empty() ? "" : ", ") + ("\"" + c->name + "\"");
    }
    error = "--level: the menu has no category \"" + catagory + "\"; " +
            (known.empty() ? std::string("it has no categories") : "its categories are " + known);
    engine::Log::Error(error);
    // A run with a window stays on the game choice, where the player can still pick a level.
    if (headless) {
        engine.RequestQuit();
    }
}

}  // namespace app
