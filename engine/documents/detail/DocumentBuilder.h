#pragma once

#include <string_view>

#include "engine/documents/detail/DocumentPlan.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace engine::detail {

// Makes the objects of a scene document as roots of the active scene.
void BuildScene(Engine& engine, const DocumentPlan& plan);
// Makes the one object of a template document into `root`, the template's root in the store.
void BuildTemplate(Engine& engine, const DocumentPlan& plan, Object& root,
                   std::string_view templatePath);

// Both throw DocumentError on what only the made objects show: unknown templates and cycles of
// them, paths that name no object, components missing where a field or listener needs them.
// The caller throws the objects made so far away; none of their components has woken.

}  // namespace engine::detail
