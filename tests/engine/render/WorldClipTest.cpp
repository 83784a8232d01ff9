// Where a world list's clip lands on the target: its corners through the camera.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/detail/WorldClip.h"

namespace {

using engine::Rect;
using engine::detail::WorldClipOnTarget;

// A camera at the origin looking down -z with a 90 degree square view on a 200 x 200 target
// whose viewport starts at (10, 20).
const glm::mat4 projection = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
const glm::vec4 viewport{10.0f, 20.0f, 200.0f, 200.0f};

TEST(WorldClip, ACanvasFacingTheCameraClipsWhereItsPixelsAreSeen) {
    // Canvas pixels of 0.01 units, the canvas's bottom-left 2 units ahead at (-1, -1): its
    // 200 x 200 pixels fill the middle half of the view, one canvas pixel to half a target pixel.
    const glm::mat4 model =
        glm::scale(glm::translate(glm::mat4(1.0f), {-1.0f, -1.0f, -2.0f}), glm::vec3(0.01f));
    const Rect seen = WorldClipOnTarget({50, 100, 100, 50}, projection * model, viewport);
    EXPECT_NEAR(seen.x, 10.0f + 50.0f + 25.0f, 1e-3f);
    EXPECT_NEAR(seen.y, 20.0f + 50.0f + 50.0f, 1e-3f);
    EXPECT_NEAR(seen.width, 50.0f, 1e-3f);
    EXPECT_NEAR(seen.height, 25.0f, 1e-3f);
}

TEST(WorldClip, AClipReachingBehindTheCameraClipsNothing) {
    // The canvas lies along the view direction, from behind the camera to ahead of it.
    const glm::mat4 model = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {1.0f, 0.0f, 0.0f});
    const Rect seen = WorldClipOnTarget({-1, -5, 2, 10}, projection * model, viewport);
    EXPECT_EQ(seen.x, viewport.x);
    EXPECT_EQ(seen.y, viewport.y);
    EXPECT_EQ(seen.width, viewport.z);
    EXPECT_EQ(seen.height, viewport.w);
}

}  // namespace
