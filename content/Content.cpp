/*
 * Fills the table of component types before registering the documents that may use them.
 */
#include "content/Content.h"

#include "content/ComponentTypes.h"
#include "engine/documents/Documents.h"

namespace content {

void RegisterContent(engine::Engine& engine) {
    RegisterComponentTypes();
    engine::documents::RegisterAll(engine);
}

}  // namespace content
