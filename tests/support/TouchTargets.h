#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace touchtargets {

// A UI object's rectangle in design pixels, wherever its canvas puts and scales it.
struct DesignBox {
    std::string name;
    glm::vec2 min, max;
};

inline DesignBox DesignBoxOf(engine::Object& o) {
    engine::RectTransform& rect = engine::RectTransform::Of(o);
    const auto corners = rect.GetWorldCorners();
    // World units per design pixel, from the object's own size.
    const float scale = (corners[2].x - corners[0].x) / rect.rect().width;
    return {o.name, glm::vec2(corners[0]) / scale, glm::vec2(corners[2]) / scale};
}

// The clear distance between two boxes along the axis that parts them; negative when they
// overlap.
inline float Gap(const DesignBox& a, const DesignBox& b) {
    const float gapX = std::max(a.min.x - b.max.x, b.min.x - a.max.x);
    const float gapY = std::max(a.min.y - b.max.y, b.min.y - a.max.y);
    return std::max(gapX, gapY);
}

// Controls shown together: each at least 120 x 120 design pixels, each 24 from the others.
inline void ExpectLargeAndApart(const std::vector<DesignBox>& controls) {
    for (const DesignBox& box : controls) {
        EXPECT_GE(box.max.x - box.min.x, 119.99f) << box.name;
        EXPECT_GE(box.max.y - box.min.y, 119.99f) << box.name;
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            EXPECT_GE(Gap(controls[i], controls[j]), 23.99f)
                << controls[i].name << " and " << controls[j].name;
        }
    }
}

}  // namespace touchtargets
