#pragma once

#include <unordered_map>

#include "engine/core/Handle.h"

namespace engine::detail {

// Source handle -> copy handle, for the hierarchy being copied by one Instantiate.
class CloneRemap {
public:
    void Add(HandleId from, HandleId to) { map[Key(from)] = to; }
    HandleId Map(HandleId id) const {
        auto it = map.find(Key(id));
        return it == map.end() || it->second.generation == 0 ? id : it->second;
    }

private:
    static std::uint64_t Key(HandleId id) {
        return (static_cast<std::uint64_t>(id.slot) << 32) | id.generation;
    }
    std::unordered_map<std::uint64_t, HandleId> map;
};

// Makes `remap` apply to every Ref copied while the scope is alive.
class CloneRemapScope {
public:
    explicit CloneRemapScope(const CloneRemap& remap);
    ~CloneRemapScope();
    CloneRemapScope(const CloneRemapScope&) = delete;
    CloneRemapScope& operator=(const CloneRemapScope&) = delete;

private:
    const CloneRemap* previous;
};

}  // namespace engine::detail
