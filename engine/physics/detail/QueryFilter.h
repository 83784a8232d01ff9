#pragma once

// Bullet types: include only from engine/physics/*.cpp.

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/physics/detail/ColliderBody.h"

namespace engine::detail {

// Which colliders a query may meet: those on a layer of the mask that are present (no destroy
// pending), except a ray's start collider (the one its origin lies in) and a sweep's starting
// overlaps.
struct QueryFilter {
    std::uint32_t layerMask = 0;
    std::optional<btVector3> skipContaining;
    std::vector<const btCollisionObject*> skip;

    bool Accepts(const btCollisionObject& object) const {
        const int layer = ColliderBody::LayerOf(object);
        if (layer < 0 || ((layerMask >> layer) & 1u) == 0 || !ColliderBody::Of(object).collider()) {
            return false;
        }
        if (skipContaining && ColliderBody::Of(object).Contains(*skipContaining)) {
            return false;
        }
        return std::find(skip.begin(), skip.end(), &object) == skip.end();
    }
};

// A Bullet result callback that asks a QueryFilter before the narrow phase runs.
template <class Callback>
struct Filtered : Callback {
    template <class... Args>
    explicit Filtered(QueryFilter queryFilter, Args&&... args)
        : Callback(std::forward<Args>(args)...), filter(std::move(queryFilter)) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    QueryFilter filter;
};

}  // namespace engine::detail
