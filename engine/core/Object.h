#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

class Engine;

// Where a root object lives: the loaded scene, the persistent scene that survives loads, or the
// template store whose objects never run.
enum class ObjectHome : std::uint8_t { Scene, Persistent, Template };

// A scene object: a name, a layer, an active flag, a transform and an ordered list of
// components. Objects are created and destroyed through the Engine; a parent owns its children.
class Object : public detail::Handled {
public:
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    Transform transform{*this};

    int layer() const { return layerNumber; }
    void SetLayer(int layer);  // 0-31

    bool activeSelf() const { return isActiveSelf; }
    bool activeInHierarchy() const { return isActiveInHierarchy; }
    void SetActive(bool value);

    Ref<Object> ref() const { return Ref<Object>(const_cast<Object*>(this)); }
    bool isTemplate() const { return Root().home == ObjectHome::Template; }
    // Destroy was requested for this object or one above it and has not taken effect yet. It
    // then counts as absent: Refs to it read empty and it gets no Start, Update or LateUpdate.
    // A child moved out from under such an object before then is no longer doomed.
    bool destroyRequested() const;

    // Hierarchy. A raw Object* from here is borrowed for the current call only.
    Object* parent() const { return parentObject; }
    std::size_t childCount() const { return children.size(); }
    Object* GetChild(std::size_t index) const { return children.at(index).get(); }
    const Object& Root() const;
    Object& Root();
    // Keeps the world placement unless told otherwise. A null parent makes it a root of the
    // active scene (or of the home it had as a root). Refused (and logged) when it would make a
    // cycle, move an object between the template store and running objects, or move an object
    // whose destruction has begun (see Component.h).
    void SetParent(Object* newParent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList().size()) - 1); }

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Depth-first, this object first, children in order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    std::size_t componentCount() const { return components.size(); }
    Component* GetComponentAt(std::size_t index) const { return components.at(index).get(); }

private:
    friend class Engine;
    friend class Component;
    explicit Object(Engine& engine, std::string name);

    void AttachComponent(std::unique_ptr<Component> component);
    std::vector<std::unique_ptr<Object>>& SiblingList() const;
    void RefreshActiveInHierarchy();
    template <class Fn>
    void VisitSubtree(Fn&& fn, bool includeInactive) const;

    Engine* engine;
    Object* parentObject = nullptr;
    std::vector<std::unique_ptr<Object>> children;
    std::vector<std::unique_ptr<Component>> components;
    int layerNumber = 0;
    bool isActiveSelf = true;
    bool isActiveInHierarchy = false;
    // Set by the Engine as a destruction gets under way: a dying object stays inactive with
    // everything below it and cannot be moved; destroyCalled once its OnDestroy pass began.
    bool dying = false;
    bool destroyCalled = false;
    ObjectHome home = ObjectHome::Scene;  // meaningful on roots only

    // Recent GetComponent answers, absent ones too; UI walks ask every node for the same few
    // types each frame. Forgotten whenever the component list changes; objects live on the main
    // thread, so the const look-up may write it.
    struct Lookup {
        const void* type = nullptr;
        void* found = nullptr;
    };
    mutable std::array<Lookup, 6> lookups{};
    mutable std::uint8_t nextLookup = 0;
    void ForgetLookups() const;
};

namespace detail {

// One address per type, the key of an Object's remembered look-ups.
template <class T>
inline constexpr char componentTypeKey = 0;

template <class T>
std::unique_ptr<Component> CloneComponent(const Component& source) {
    return std::make_unique<T>(static_cast<const T&>(source));
}

}  // namespace detail

template <class T, class... Args>
T* Object::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    static_assert(std::is_copy_constructible_v<T>, "Instantiate copies components");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Component* base = raw;
    base->cloneFn = &detail::CloneComponent<T>;
    AttachComponent(std::move(component));
    return raw;
}

template <class T>
T* Object::GetComponent() const {
    const void* type = &detail::componentTypeKey<T>;
    for (const Lookup& lookup : lookups) {
        if (lookup.type == type) {
            return static_cast<T*>(lookup.found);
        }
    }
    T* found = nullptr;
    for (const auto& c : components) {
        if (auto* typed = dynamic_cast<T*>(c.get())) {
            found = typed;
            break;
        }
    }
    lookups[nextLookup] = {type, found};
    nextLookup = static_cast<std::uint8_t>((nextLookup + 1) % lookups.size());
    return found;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components) {
        if (auto* typed = dynamic_cast<T*>(c.get())) {
            found.push_back(typed);
        }
    }
    return found;
}

template <class Fn>
void Object::VisitSubtree(Fn&& fn, bool includeInactive) const {
    // Template objects never run, so "active" there means active by their own flags.
    const bool visible = includeInactive || (isTemplate() ? isActiveSelf : isActiveInHierarchy);
    if (!visible) {
        return;
    }
    if (!fn(*this)) {
        return;
    }
    for (const auto& child : children) {
        child->VisitSubtree(fn, includeInactive);
    }
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitSubtree(
        [&](const Object& o) {
            if (found == nullptr) {
                found = o.GetComponent<T>();
            }
            return found == nullptr;
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    VisitSubtree(
        [&](const Object& o) {
            for (T* c : o.GetComponents<T>()) {
                found.push_back(c);
            }
            return true;
        },
        includeInactive);
    return found;
}

template <class T>
T* Object::GetComponentInParent() const {
    for (const Object* o = this; o != nullptr; o = o->parentObject) {
        if (T* c = o->GetComponent<T>()) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace engine
