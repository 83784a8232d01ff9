#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Object;
template <class T>
class ComponentType;
}  // namespace engine

class Table;

// The restaurant's tables, in hierarchy order beneath it, and the door where customers come in.
class ResturantManager : public engine::Component {
public:
    static void Describe(engine::ComponentType<ResturantManager>& type);

    static engine::Ref<ResturantManager> instance;

    std::vector<engine::Ref<Table>> tables;
    engine::Ref<engine::Object> customerSpawnPoint;

protected:
    void Awake() override;
};
