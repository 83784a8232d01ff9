/*
 * Resolves a slash-separated path by walking the object tree one name at a time. An absolute path
 * first picks its root by name; both forms then share one loop, which stops at the first step that
 * leads nowhere.
 */
#include "engine/documents/detail/ObjectPaths.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace engine::detail {
namespace {

Object* Child(const Object& parent, std::string_view name) {
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        if (parent.GetChild(i)->name == name) {
            return parent.GetChild(i);
        }
    }
    return nullptr;
}

}  // namespace

Object* FindByPath(std::string_view path, Object& from, std::span<Object* const> roots) {
    Object* at = &from;
    if (path.starts_with('/')) {
        path.remove_prefix(1);
        const std::string_view first = path.substr(0, path.find('/'));
        at = nullptr;
        for (Object* root : roots) {
            if (root->name == first) {
                at = root;
                break;
            }
        }
        // Removes the name and its slash: "A/B" leaves "B". The min covers a last name with no
        // slash after it.
        path.remove_prefix(std::min(path.size(), first.size() + 1));
    }
    while (at != nullptr && !path.empty()) {
        const std::string_view name = path.substr(0, path.find('/'));
        path.remove_prefix(std::min(path.size(), name.size() + 1));
        if (name == "..") {
            // A null parent ends the loop, and the result is null.
            at = at->parent();
        } else if (!name.empty() && name != ".") {
            // Empty names and "." stay put, so "A//B" equals "A/B".
            at = Child(*at, name);
        }
    }
    return at;
}

}  // namespace engine::detail
