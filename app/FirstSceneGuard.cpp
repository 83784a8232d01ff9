/*
 * Quits the run and keeps the message when a scene fails to load while none is active.
 */
#include "app/FirstSceneGuard.h"

#include "engine/core/Engine.h"

namespace app {

FirstSceneGuard::FirstSceneGuard(engine::Engine& engine) : engine(engine) {
    engine.SetSceneLoadFailureHandler([this](const std::string& scene, const std::string& fault) {
        // Only the first fault is kept; later ones neither replace it nor ask to quit again.
        if (this->engine.ActiveSceneName().empty() && firstFault.empty()) {
            firstFault = "scene \"" + scene + "\" did not load: " + fault;
            this->engine.RequestQuit();
        }
    });
}

FirstSceneGuard::~FirstSceneGuard() {
    engine.SetSceneLoadFailureHandler(nullptr);
}

}  // namespace app
