/*
 * Puts the built-in player into shift scenes from a hook that runs after each rendered frame.
 * Every call looks at the active scene again, so players are added as scenes come up. Depending on
 * `quitAfterEnd`, the same hook either times the end screen and asks the engine to quit, or keeps
 * a menu player going in `win` mode.
 */
#include "app/AutoplayOption.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/util/Log.h"
#include "game/menus/LevelLoader.h"
#include "game/menus/autoplay/MenuPlayer.h"
#include "game/shift/LevelController.h"
#include "game/shift/autoplay/AutoPlayer.h"
#include "game/shift/autoplay/ShiftSight.h"

namespace app {

AutoplayOption::AutoplayOption(engine::Engine& engine, AutoPlayMode mode, bool quitAfterEnd)
    : engine(engine), mode(mode), quitAfterEnd(quitAfterEnd) {
    hook = engine.AddFrameHook(engine::FrameSlot::AfterRender, [this] { AfterFrame(); });
}

AutoplayOption::~AutoplayOption() {
    // The hook's lambda holds `this`, so it must be gone before the object is.
    engine.RemoveFrameHook(hook);
}

void AutoplayOption::AfterFrame() {
    const std::string& scene = engine.ActiveSceneName();
    const bool shift =
        scene == LevelLoader::gameSceneName || scene == LevelLoader::tutorialSceneName;
    // The scene's name can be active before its controller exists, so creation waits for
    // `LevelController::instance`.
    if (shift && !player && LevelController::instance) {
        player = engine::Ref(engine.CreateObject("AutoPlayer").AddComponent<AutoPlayer>());
        player->mode = mode;
        engine::Log::Info("autoplay: playing " + scene);
    }
    if (!quitAfterEnd && mode == AutoPlayMode::win && !menuPlayer) {
        menuPlayer = engine::Ref(engine.CreateObject("MenuPlayer").AddComponent<MenuPlayer>());
    }
    if (!quitAfterEnd || !ShiftSight::EndScreenShown()) {
        return;
    }
    const float now = engine::Time::unscaledTime();
    if (!endShownAt) {
        // The first frame that sees the end screen only starts the timer: seen at 10.0, the quit
        // comes on the first frame at or after 12.0.
        endShownAt = now;
    } else if (now - *endShownAt >= endScreenSeconds) {
        engine::Log::Info("autoplay: the level is over; ending the run");
        engine.RequestQuit();
    }
}

}  // namespace app
