#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/documents/Value.h"
#include "engine/events/Event.h"

namespace engine {

struct FieldTable;

// One field a document may set, type-erased. The owner handed to the functions is the
// Component* of the component (as void*), or the nested struct itself for struct fields.
struct FieldInfo {
    std::string name;
    ValueKind kind = ValueKind::Bool;
    // Enum: the names a document may write, with their numbers.
    std::vector<std::pair<std::string, int>> enumNames;
    // Struct: the nested struct's own fields.
    std::shared_ptr<FieldTable> structFields;
    // Bool to Enum: stores a value of the field's kind.
    std::function<void(void* owner, const Value& value)> set;
    // Struct: the nested struct inside the owner.
    std::function<void*(void* owner)> nested;
    // ObjectRef and Template: points the field at an object. ComponentRef: at a component,
    // which accepts() has admitted.
    std::function<void(void* owner, Object* object, Component* component)> link;
    // ComponentRef: the first component of an object that the field can hold, and whether the
    // field can hold a given one.
    std::function<Component*(const Object&)> findTarget;
    std::function<bool(const Component&)> accepts;
    std::type_index targetType = typeid(void);
};

struct FieldTable {
    std::vector<FieldInfo> fields;

    const FieldInfo* Find(std::string_view name) const;
};

// A method a document's listener may call, with no argument or with one constant.
struct MethodInfo {
    std::string name;
    bool takesArgument = false;
    ValueKind argumentKind = ValueKind::Bool;
    std::function<void(Component& target, const Value* argument)> call;
};

// An engine::Event member that documents wire configured listeners to.
struct EventInfo {
    std::string name;
    // Adds a configured listener that runs `call` on `target` while the target lives.
    std::function<void(Component& holder, Ref<Component> target,
                       std::function<void(Component&)> call)>
        addConfigured;
    std::function<std::size_t(const Component& holder)> configuredCount;
    std::function<std::size_t(const Component& holder)> codeAddedCount;
};

// What documents may do with one component type: add it, set its fields, call its methods and
// wire its events. Made once per process by ComponentTypes::Register.
struct ComponentTypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    FieldTable fields;
    std::vector<MethodInfo> methods;
    std::vector<EventInfo> events;
    // Null for base types that are only described, never added.
    Component* (*add)(Object&) = nullptr;
    // The first component of this type (or derived from it) on an object.
    Component* (*find)(const Object&) = nullptr;
    bool (*is)(const Component&) = nullptr;
    // What is wrong with a component a document made, once its references are linked; empty
    // when nothing is. Null for types without such rules.
    std::function<std::string(const Component&)> check;
};

// Declares the fields of S (a component or a plain struct inside one) for documents. Members
// may belong to a base class of S.
template <class S>
class FieldTableBuilder {
public:
    // Enum names and values, usually a static array beside the enum.
    template <class E>
    using EnumNames = std::span<const std::pair<const char*, E>>;

    explicit FieldTableBuilder(FieldTable& table) : table(&table) {}

    // A field read by its C++ type: a value (see KindOf), Ref<Object> (an object path) or
    // Ref<a component type> (an object path, or "path#Type" for a component of that type).
    template <class B, class M>
    FieldTableBuilder& Field(std::string name, M B::*member) {
        static_assert(std::is_base_of_v<B, S>);
        FieldInfo& f = Add(std::move(name));
        if constexpr (IsRef<M>::value) {
            using U = typename IsRef<M>::Target;
            if constexpr (std::is_same_v<U, Object>) {
                f.kind = ValueKind::ObjectRef;
                f.link = [member](void* owner, Object* object, Component*) {
                    Base<B>(owner).*member = Ref<Object>(object);
                };
            } else {
                static_assert(std::is_base_of_v<Component, U>, "Refs hold objects or components");
                f.kind = ValueKind::ComponentRef;
                f.targetType = typeid(U);
                f.findTarget = [](const Object& o) -> Component* { return o.GetComponent<U>(); };
                f.accepts = [](const Component& c) {
                    return dynamic_cast<const U*>(&c) != nullptr;
                };
                f.link = [member](void* owner, Object*, Component* component) {
                    Base<B>(owner).*member = Ref<U>(dynamic_cast<U*>(component));
                };
            }
        } else {
            f.kind = KindOf<M>();
            f.set = [member](void* owner, const Value& value) {
                Base<B>(owner).*member = std::get<M>(value);
            };
        }
        return *this;
    }

    // An enum field, written by one of `names`.
    template <class B, class E, std::size_t N>
    FieldTableBuilder& Enum(std::string name, E B::*member,
                            const std::pair<const char*, E> (&names)[N]) {
        static_assert(std::is_base_of_v<B, S> && std::is_enum_v<E>);
        FieldInfo& f = AddEnum<E>(std::move(name), names);
        f.set = [member](void* owner, const Value& value) {
            Base<B>(owner).*member = static_cast<E>(std::get<int>(value));
        };
        return *this;
    }

    // A field behind a setter of S or of a base class.
    template <class B, class V>
    FieldTableBuilder& Setter(std::string name, void (B::*setter)(V)) {
        static_assert(std::is_base_of_v<B, S>);
        using Stored = std::remove_cvref_t<V>;
        FieldInfo& f = Add(std::move(name));
        f.kind = KindOf<Stored>();
        f.set = [setter](void* owner, const Value& value) {
            (Base<B>(owner).*setter)(std::get<Stored>(value));
        };
        return *this;
    }

    // A field written by a function, for settings that take more than one call.
    template <class V>
    FieldTableBuilder& Setter(std::string name, void (*setter)(S&, V)) {
        using Stored = std::remove_cvref_t<V>;
        FieldInfo& f = Add(std::move(name));
        f.kind = KindOf<Stored>();
        f.set = [setter](void* owner, const Value& value) {
            setter(Self(owner), std::get<Stored>(value));
        };
        return *this;
    }

    // An enum written by a function.
    template <class E, std::size_t N>
    FieldTableBuilder& Setter(std::string name, void (*setter)(S&, E),
                              const std::pair<const char*, E> (&names)[N]) {
        static_assert(std::is_enum_v<E>);
        FieldInfo& f = AddEnum<E>(std::move(name), names);
        f.set = [setter](void* owner, const Value& value) {
            setter(Self(owner), static_cast<E>(std::get<int>(value)));
        };
        return *this;
    }

    // A plain struct member whose own fields `describe` declares.
    template <class B, class M>
    FieldTableBuilder& Struct(std::string name, M B::*member,
                              void (*describe)(FieldTableBuilder<M>&)) {
        static_assert(std::is_base_of_v<B, S> && !std::is_base_of_v<Component, M>);
        FieldInfo& f = Add(std::move(name));
        f.kind = ValueKind::Struct;
        f.structFields = std::make_shared<FieldTable>();
        FieldTableBuilder<M> nested(*f.structFields);
        describe(nested);
        f.nested = [member](void* owner) -> void* { return &(Base<B>(owner).*member); };
        return *this;
    }

    // A Ref<Object> to another template, named by its resource path.
    template <class B>
    FieldTableBuilder& Template(std::string name, Ref<Object> B::*member) {
        static_assert(std::is_base_of_v<B, S>);
        FieldInfo& f = Add(std::move(name));
        f.kind = ValueKind::Template;
        f.link = [member](void* owner, Object* object, Component*) {
            Base<B>(owner).*member = Ref<Object>(object);
        };
        return *this;
    }

protected:
    static S& Self(void* owner) {
        if constexpr (std::is_base_of_v<Component, S>) {
            return static_cast<S&>(*static_cast<Component*>(owner));
        } else {
            return *static_cast<S*>(owner);
        }
    }
    template <class B>
    static B& Base(void* owner) {
        return static_cast<B&>(Self(owner));
    }

private:
    template <class M>
    struct IsRef : std::false_type {};
    template <class U>
    struct IsRef<Ref<U>> : std::true_type {
        using Target = U;
    };

    FieldInfo& Add(std::string name) {
        table->fields.push_back({});
        table->fields.back().name = std::move(name);
        return table->fields.back();
    }
    template <class E>
    FieldInfo& AddEnum(std::string name, EnumNames<E> names) {
        FieldInfo& f = Add(std::move(name));
        f.kind = ValueKind::Enum;
        for (const auto& [text, value] : names) {
            f.enumNames.emplace_back(text, static_cast<int>(value));
        }
        return f;
    }

    FieldTable* table;
};

// The table of component type T: its fields, and the methods and events documents may wire.
// Each component class fills its own in a static Describe(ComponentType<T>&) beside the class.
template <class T>
class ComponentType : public FieldTableBuilder<T> {
public:
    explicit ComponentType(ComponentTypeInfo& info)
        : FieldTableBuilder<T>(info.fields), info(&info) {}

    // The same table seen as its base class B, for B's own Describe.
    template <class B>
    ComponentType<B> AsBase() {
        static_assert(std::is_base_of_v<B, T> && std::is_base_of_v<Component, B>);
        return ComponentType<B>(*info);
    }

    template <class B>
    ComponentType& Method(std::string name, void (B::*method)()) {
        static_assert(std::is_base_of_v<B, T>);
        MethodInfo& m = AddMethod(std::move(name));
        m.call = [method](Component& target, const Value*) {
            (static_cast<B&>(static_cast<T&>(target)).*method)();
        };
        return *this;
    }

    // A method of one argument, which the listener gives as a constant ("args": [2]).
    template <class B, class A>
    ComponentType& Method(std::string name, void (B::*method)(A)) {
        static_assert(std::is_base_of_v<B, T>);
        using Stored = std::remove_cvref_t<A>;
        MethodInfo& m = AddMethod(std::move(name));
        m.takesArgument = true;
        m.argumentKind = KindOf<Stored>();
        m.call = [method](Component& target, const Value* argument) {
            (static_cast<B&>(static_cast<T&>(target)).*method)(std::get<Stored>(*argument));
        };
        return *this;
    }

    template <class B, class... Args>
    ComponentType& Event(std::string name, engine::Event<Args...> B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        EventInfo e;
        e.name = std::move(name);
        e.addConfigured = [member](Component& holder, Ref<Component> target,
                                   std::function<void(Component&)> call) {
            (Holder<B>(holder).*member).AddConfiguredCall(target, [call](Component& t, Args...) {
                call(t);
            });
        };
        e.configuredCount = [member](const Component& holder) {
            return (Holder<B>(holder).*member).ConfiguredListenerCount();
        };
        e.codeAddedCount = [member](const Component& holder) {
            return (Holder<B>(holder).*member).ListenerCount();
        };
        info->events.push_back(std::move(e));
        return *this;
    }

    // A rule a document's configuration must keep (a reference that must be set, a list of
    // a given length): `check` answers what is wrong, or an empty text. A component that breaks
    // it is a fault of the document, which then does not load.
    ComponentType& Check(std::string (*check)(const T&)) {
        info->check = [check](const Component& c) { return check(static_cast<const T&>(c)); };
        return *this;
    }

private:
    template <class B>
    static B& Holder(Component& c) {
        return static_cast<B&>(static_cast<T&>(c));
    }
    template <class B>
    static const B& Holder(const Component& c) {
        return static_cast<const B&>(static_cast<const T&>(c));
    }

    MethodInfo& AddMethod(std::string name) {
        info->methods.push_back({});
        info->methods.back().name = std::move(name);
        return info->methods.back();
    }

    ComponentTypeInfo* info;
};

// The process-wide registry of component types that documents may use, by name. Types are
// registered explicitly, once, in the content's one list; registering a name again is ignored.
class ComponentTypes {
public:
    // T's table comes from T::Describe(ComponentType<T>&) when T has one. Abstract types are
    // described (for their derived types' messages and Refs) but cannot be added.
    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        ComponentTypeInfo* info = Add(std::move(name), typeid(T));
        if (info == nullptr) {
            return;
        }
        if constexpr (!std::is_abstract_v<T>) {
            info->add = [](Object& o) -> Component* { return o.AddComponent<T>(); };
        }
        info->find = [](const Object& o) -> Component* { return o.GetComponent<T>(); };
        info->is = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        ComponentType<T> type(*info);
        if constexpr (requires(ComponentType<T> & t) { T::Describe(t); }) {
            T::Describe(type);
        }
    }

    static const ComponentTypeInfo* Find(std::string_view name);
    // The registered type of exactly this component's class, or null.
    static const ComponentTypeInfo* Of(const Component& component);
    static const ComponentTypeInfo* Of(std::type_index type);
    static std::vector<const ComponentTypeInfo*> All();

private:
    // Null when the name is taken already.
    static ComponentTypeInfo* Add(std::string name, std::type_index type);
};

}  // namespace engine
