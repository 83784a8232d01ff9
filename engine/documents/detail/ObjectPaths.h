#pragma once

#include <span>
#include <string_view>

namespace engine {
class Object;
}

namespace engine::detail {

// The object a document path names. "/A/B" starts at the document's roots (`roots`, matched by
// name); any other path starts at `from`: "" is `from` itself, "Panel/Title" a child's child,
// ".." the parent. Each name picks the first child of that name. Null when there is none.
Object* FindByPath(std::string_view path, Object& from, std::span<Object* const> roots);

}  // namespace engine::detail
