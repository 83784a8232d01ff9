#include "content/templates/Templates.h"

#include "engine/core/Engine.h"

namespace content {

void RegisterTemplates(engine::Engine& /*engine*/) {}

}  // namespace content
