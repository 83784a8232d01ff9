/*
 * Keeps one process-wide registry of component types, reached by name or by C++ type. Add creates
 * an info holding just its name and type and returns a pointer the caller can still write to, and
 * both kinds of lookup later return that same info. A type must therefore be added before a
 * document or a type query mentions it, or the lookup gives null.
 */
#include <map>
#include <memory>

#include "engine/documents/ComponentType.h"

namespace engine {
namespace {

// Nodes of a map keep their place, so infos handed out stay valid as more are registered.
struct Registry {
    std::map<std::string, std::unique_ptr<ComponentTypeInfo>, std::less<>> byName;
    // Does not own: these point at the infos held in byName.
    std::map<std::type_index, ComponentTypeInfo*> byType;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

const FieldInfo* FieldTable::Find(std::string_view name) const {
    for (const FieldInfo& field : fields) {
        if (field.name == name) {
            return &field;
        }
    }
    return nullptr;
}

ComponentTypeInfo* ComponentTypes::Add(std::string name, std::type_index type) {
    Registry& registry = TheRegistry();
    if (registry.byName.find(name) != registry.byName.end()) {
        return nullptr;
    }
    auto info = std::make_unique<ComponentTypeInfo>();
    info->name = name;
    info->type = type;
    ComponentTypeInfo* raw = info.get();
    registry.byName.emplace(std::move(name), std::move(info));
    // An existing entry is kept, so a type added under two names is found by type as the first.
    registry.byType.emplace(type, raw);
    return raw;
}

const ComponentTypeInfo* ComponentTypes::Find(std::string_view name) {
    const Registry& registry = TheRegistry();
    const auto it = registry.byName.find(name);
    return it == registry.byName.end() ? nullptr : it->second.get();
}

const ComponentTypeInfo* ComponentTypes::Of(std::type_index type) {
    const Registry& registry = TheRegistry();
    const auto it = registry.byType.find(type);
    return it == registry.byType.end() ? nullptr : it->second;
}

const ComponentTypeInfo* ComponentTypes::Of(const Component& component) {
    return Of(std::type_index(typeid(component)));
}

// Comes out sorted by name, not in the order of registration.
std::vector<const ComponentTypeInfo*> ComponentTypes::All() {
    std::vector<const ComponentTypeInfo*> all;
    for (const auto& [name, info] : TheRegistry().byName) {
        all.push_back(info.get());
    }
    return all;
}

}  // namespace engine
