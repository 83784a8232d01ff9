/*
 * Keeps the slot table behind every Ref, and the per-thread remap that Ref copies consult during a
 * clone. An id is reserved first and then installed on its target, and until then it resolves to
 * null. Releasing it raises the slot's generation, so a slot released at generation 1 is handed
 * out again at 2 and older ids stop matching.
 */
#include "engine/core/Handle.h"

#include "engine/core/detail/CloneRemap.h"

namespace engine::detail {

std::vector<HandleTable::Slot>& HandleTable::slots() {
    static std::vector<Slot> table(1);  // slot 0 stays unused so that {0, 0} is empty
    return table;
}

std::vector<std::uint32_t>& HandleTable::freeSlots() {
    static std::vector<std::uint32_t> list;
    return list;
}

HandleId HandleTable::Reserve() {
    auto& table = slots();
    auto& free = freeSlots();
    std::uint32_t slot;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(table.size());
        table.push_back({});
    }
    table[slot].target = nullptr;
    return {slot, table[slot].generation};
}

void HandleTable::Install(HandleId id, Handled* target) {
    slots()[id.slot].target = target;
    target->handleId = id;
}

void Handled::MarkDestroyed() {
    if (!marked) {
        marked = true;
        ++HandleTable::markedCount;
    }
}

void HandleTable::Release(HandleId id) {
    auto& table = slots();
    // A stale or repeated release ends here, which keeps one slot from entering the free list
    // twice.
    if (id.IsEmpty() || id.slot >= table.size() || table[id.slot].generation != id.generation) {
        return;
    }
    Slot& s = table[id.slot];
    // This reads the target itself, so an installed target must still be alive when its id is
    // released.
    if (s.target != nullptr && s.target->marked) {
        --markedCount;
    }
    s.target = nullptr;
    // Skip generation 0 on wrap-around: it means "empty".
    s.generation = s.generation == UINT32_MAX ? 1 : s.generation + 1;
    freeSlots().push_back(id.slot);
}

namespace {
thread_local const CloneRemap* activeRemap = nullptr;
}

HandleId RemapDuringClone(HandleId id) {
    if (activeRemap == nullptr || id.IsEmpty()) {
        return id;
    }
    return activeRemap->Map(id);
}

CloneRemapScope::CloneRemapScope(const CloneRemap& remap) : previous(activeRemap) {
    activeRemap = &remap;
}

// Restoring the previous remap, not null, lets scopes nest.
CloneRemapScope::~CloneRemapScope() {
    activeRemap = previous;
}

}  // namespace engine::detail
