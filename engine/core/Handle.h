#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

// Identifies an object or component for as long as it lives. Generation 0 is the empty handle.
struct HandleId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;

    bool IsEmpty() const { return generation == 0; }
    friend bool operator==(HandleId, HandleId) = default;
};

namespace detail {

// Base of everything a Ref can point at. The engine assigns the id; it never changes.
class Handled {
public:
    HandleId HandleOf() const { return handleId; }

protected:
    enum class Kind : std::uint8_t { Object, Component };
    explicit Handled(Kind kind) : kind(kind) {}
    // A copy is a new thing: it gets its own handle, never the source's, and no pending destroy.
    Handled(const Handled& other) : kind(other.kind) {}
    Handled& operator=(const Handled&) { return *this; }
    ~Handled() = default;

    // Destroy was requested for this very target (not for one above it).
    bool destroyMarked() const { return marked; }
    void MarkDestroyed();

private:
    friend class HandleTable;
    friend bool DestroyRequested(const Handled& target);
    HandleId handleId;
    Kind kind;
    bool marked = false;
};

// Whether Destroy was requested for the target (or for an object above it) and has not yet
// taken effect.
bool DestroyRequested(const Handled& target);

// Process-wide table of slots. A slot's generation grows when its target goes away, so every
// Ref to the old target reads as empty from then on.
class HandleTable {
public:
    static HandleId Reserve();
    static void Install(HandleId id, Handled* target);
    static void Release(HandleId id);
    // The target until its destruction takes effect, pending destroy or not.
    static Handled* Resolve(HandleId id) {
        if (id.generation == 0 || id.slot >= slots().size()) {
            return nullptr;
        }
        const Slot& s = slots()[id.slot];
        return s.generation == id.generation ? s.target : nullptr;
    }
    // The target while it counts as present: not destroyed, no destroy pending.
    static Handled* ResolvePresent(HandleId id) {
        Handled* target = Resolve(id);
        return target != nullptr && !DestroyRequested(*target) ? target : nullptr;
    }
    // How many live targets are marked for destruction. While none is, which is most of every
    // frame, nothing has to walk up a hierarchy to learn whether its destroy is pending.
    static std::size_t MarkedCount() { return markedCount; }

private:
    friend class Handled;
    static inline std::size_t markedCount = 0;

    struct Slot {
        Handled* target = nullptr;
        std::uint32_t generation = 1;
    };
    static std::vector<Slot>& slots();
    static std::vector<std::uint32_t>& freeSlots();
};

// While Instantiate copies components, every Ref copied is looked up here and, when it pointed
// into the source hierarchy, redirected to the matching copy.
HandleId RemapDuringClone(HandleId id);

}  // namespace detail

// A generation-checked handle to an Object or Component. It reads as empty from the moment
// Destroy is requested for its target (a delayed Destroy: once it takes effect), so a
// destroyed object is absent in every presence test; never keep raw pointers across frames or
// co_await.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(T* target)
        : id(target ? static_cast<const detail::Handled*>(target)->HandleOf() : HandleId{}) {}
    Ref(const Ref& other) : id(detail::RemapDuringClone(other.id)) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other)
        : id(detail::RemapDuringClone(other.Id())) {}
    Ref& operator=(const Ref& other) {
        id = detail::RemapDuringClone(other.id);
        return *this;
    }

    // The target, or nullptr when it is destroyed or its destroy is pending.
    T* Get() const { return static_cast<T*>(detail::HandleTable::ResolvePresent(id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    HandleId Id() const { return id; }
    void Reset() { id = {}; }

    // A Ref of a derived type to the same target, empty when the target is gone or not one.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(static_cast<T*>(detail::HandleTable::Resolve(id))));
    }

    // Same target identity: two Refs to different objects never match, even once both are
    // gone. Comparing with nullptr asks whether the target is absent.
    friend bool operator==(const Ref& a, const Ref& b) { return a.id == b.id; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    HandleId id;
};

namespace detail {

// The engine's own teardown path reaches a target through this until its destruction takes
// effect, while game code, through Get, already finds it absent.
template <class T>
T* ResolveUntilDestroyed(const Ref<T>& ref) {
    return static_cast<T*>(HandleTable::Resolve(ref.Id()));
}

}  // namespace detail

}  // namespace engine
