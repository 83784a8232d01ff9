#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/documents/ComponentType.h"
#include "engine/documents/Value.h"

// A document read, checked and converted: what is left to do is making the objects and
// resolving what names other objects (paths, templates, listener targets).
namespace engine::detail {

// One field set to one value. `chain` walks down nested structs; the last entry is the field.
struct Assignment {
    std::vector<const FieldInfo*> chain;
    Value value;  // kinds Bool to Enum
    // ObjectRef and ComponentRef: the object path; Template: the resource path.
    std::string target;
    // ComponentRef written "path#Type": that type.
    const ComponentTypeInfo* targetType = nullptr;
    std::string where;  // JSON pointer of the value

    const FieldInfo& field() const { return *chain.back(); }
};

// Values for one component (or the Transform, whose type is null).
struct ComponentPlan {
    const ComponentTypeInfo* type = nullptr;
    std::vector<Assignment> values;
    std::string where;
    // The RectTransform: made when the object has none yet.
    bool addWhenMissing = false;
};

struct ListenerPlan {
    const ComponentTypeInfo* holderType = nullptr;
    const EventInfo* event = nullptr;
    std::string targetPath;  // relative to the listener's object; "" is that object
    const ComponentTypeInfo* targetType = nullptr;
    const MethodInfo* method = nullptr;
    std::optional<Value> argument;
    std::string where;
    std::string targetWhere;
};

// Changes to one object inside a template instance.
struct OverridePlan {
    std::string objectPath;  // relative to the instance's root; "" is the root
    std::optional<std::string> name;
    std::optional<bool> active;
    std::optional<int> layer;
    std::vector<ComponentPlan> parts;  // type null: the Transform
    std::string where;
};

struct NodePlan {
    std::optional<std::string> name;  // always there on plain objects
    std::optional<bool> active;
    std::optional<int> layer;
    std::optional<ComponentPlan> transform;
    std::optional<ComponentPlan> rect;
    std::vector<ComponentPlan> components;
    std::vector<NodePlan> children;
    std::string templatePath;  // empty: a plain object
    // Instances: where inside the instance the node's children go; "" is its root.
    std::string childrenUnder;
    std::vector<OverridePlan> overrides;
    std::vector<ListenerPlan> listeners;
    std::string where;
};

struct DocumentPlan {
    std::string file;  // as messages name it: "assets/scenes/SignIn.json"
    std::vector<NodePlan> objects;
};

// The Transform's fields: position, rotation (Euler degrees) and scale, all local.
const FieldTable& TransformFields();

}  // namespace engine::detail
