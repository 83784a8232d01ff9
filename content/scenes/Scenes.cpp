#include "content/scenes/Scenes.h"

#include "content/scenes/SceneBuilders.h"
#include "engine/core/Engine.h"

namespace content {

// The build's scene list. Each scene's builder is added here by the work that makes it.
void RegisterScenes(engine::Engine& engine) {
    engine.RegisterScene("GameModeSelection", BuildGameModeSelectionScene);
}

}  // namespace content
