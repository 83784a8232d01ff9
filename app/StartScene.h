#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace app {

// The desktop build opens on the sign-in screen unless told otherwise.
inline constexpr const char* defaultStartScene = "SignIn";

struct StartSceneChoice {
    std::string scene;  // empty: nothing to load
    std::string error;  // one line when the requested scene is not in the scene list
};

StartSceneChoice ChooseStartScene(const engine::Engine& engine, const std::string& requested);

}  // namespace app
