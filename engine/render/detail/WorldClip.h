#pragma once

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"

namespace engine::detail {

// The scissor, in target pixels, for a clip given in a world list's own space (a world-space
// canvas's pixels): the bounding box of the clip's corners as `clipFromList` (projection * view
// * model) puts them on `viewport` (x, y, width, height). Where a corner lies behind the camera
// the whole viewport is used: drawing too much beats hiding what should show.
inline Rect WorldClipOnTarget(const Rect& clip, const glm::mat4& clipFromList,
                              const glm::vec4& viewport) {
    const Rect whole{viewport.x, viewport.y, viewport.z, viewport.w};
    const glm::vec2 corners[4] = {{clip.x, clip.y},
                                  {clip.x + clip.width, clip.y},
                                  {clip.x, clip.y + clip.height},
                                  {clip.x + clip.width, clip.y + clip.height}};
    glm::vec2 lo(0.0f);
    glm::vec2 hi(0.0f);
    for (int i = 0; i < 4; ++i) {
        const glm::vec4 p = clipFromList * glm::vec4(corners[i], 0.0f, 1.0f);
        if (p.w <= 1e-6f) {
            return whole;
        }
        const glm::vec2 ndc = glm::vec2(p) / p.w;
        const glm::vec2 pixel(viewport.x + (ndc.x * 0.5f + 0.5f) * viewport.z,
                              viewport.y + (ndc.y * 0.5f + 0.5f) * viewport.w);
        lo = i == 0 ? pixel : glm::min(lo, pixel);
        hi = i == 0 ? pixel : glm::max(hi, pixel);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace engine::detail
