#include "content/Content.h"

#include "content/ComponentTypes.h"
#include "content/scenes/Scenes.h"
#include "engine/documents/Documents.h"

namespace content {

void RegisterContent(engine::Engine& engine) {
    RegisterComponentTypes();
    RegisterScenes(engine);
    engine::documents::RegisterAll(engine);
}

}  // namespace content
