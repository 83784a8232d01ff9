#include "content/Content.h"

#include "content/ComponentTypes.h"
#include "content/scenes/Scenes.h"
#include "content/templates/Templates.h"

namespace content {

void RegisterContent(engine::Engine& engine) {
    RegisterComponentTypes();
    RegisterTemplates(engine);
    RegisterScenes(engine);
}

}  // namespace content
