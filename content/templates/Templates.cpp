/*
 * Passes the engine to each template's own registration function; a new template needs its call
 * added here.
 */
#include "content/templates/Templates.h"

#include "content/templates/AudioManagerTemplate.h"
#include "content/templates/TransitionTemplate.h"
#include "engine/core/Engine.h"

namespace content {

void RegisterTemplates(engine::Engine& engine) {
    RegisterTransitionTemplate(engine);
    RegisterAudioManagerTemplate(engine);
}

}  // namespace content
