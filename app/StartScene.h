#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace app {

// Unless told otherwise, a run on its own opens on the sign-in screen; a run inside a host app,
// which brings the player's session, on the start-up screen.
inline constexpr const char* desktopStartScene = "SignIn";
inline constexpr const char* hostStartScene = "Startup";

struct StartSceneChoice {
    std::string scene;  // empty: nothing to load
    std::string error;  // one line when the requested scene is not in the scene list
};

// `requested` when it is in the scene list, an error when it is not; with no request the start
// scene of a run with or without a host, else the first scene in the list.
StartSceneChoice ChooseStartScene(const engine::Engine& engine, const std::string& requested,
                                  bool hostPresent);

}  // namespace app
