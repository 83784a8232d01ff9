/*
 * Picks the scene a run opens with, checking each candidate against the engine's scene list.
 */
#include "app/StartScene.h"

#include "engine/core/Engine.h"

namespace app {

StartSceneChoice ChooseStartScene(const engine::Engine& engine, const std::string& requested,
                                  bool hostPresent) {
    // An explicit request never falls back to another scene: a wrong name returns an error that
    // lists the known ones.
    if (!requested.empty()) {
        if (engine.HasScene(requested)) {
            return {requested, {}};
        }
        std::string known;
        for (const std::string& name : engine.SceneNames()) {
            known += (known.empty() ? "" : ", ") + name;
        }
        return {{},
                "start scene \"" + requested + "\" is not in the scene list (" +
                    (known.empty() ? std::string("the list is empty") : "known: " + known) + ")"};
    }
    const char* preferred = hostPresent ? hostStartScene : desktopStartScene;
    if (engine.HasScene(preferred)) {
        return {preferred, {}};
    }
    // With an empty list both fields come back empty, so nothing to load is not reported as an
    // error here.
    const auto names = engine.SceneNames();
    return {names.empty() ? std::string() : names.front(), {}};
}

}  // namespace app
