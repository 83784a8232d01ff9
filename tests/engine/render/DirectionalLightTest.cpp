/*
 * Checks that an enabled directional light writes its direction and colours into the renderer's
 * settings, and that the direction stays there after the light is disabled. The settings start
 * from their defaults, which the test confirms first.
 */
#include "engine/render/DirectionalLight.h"

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "support/PlacementExpect.h"

namespace {

using placement::VecNear;

class DirectionalLightTest : public rendertest::RenderTest {};

TEST_F(DirectionalLightTest, EnablingItPointsTheRenderersLightAlongItsForwardDirection) {
    EXPECT_TRUE(
        VecNear(renderer().settings.lightDirection, engine::RenderSettings{}.lightDirection));
    engine::Object& sun = Place("sun", {0, 10, 0});
    sun.transform.SetLocalEulerAngles({90, 0, 0});  // straight down
    auto* light = sun.AddComponent<engine::DirectionalLight>();
    light->colour = {0.3f, 0.2f, 0.1f};
    light->ambient = {0.7f, 0.6f, 0.5f};
    // The colours were set after the component was added, so switching it off and on makes it go
    // through enabling again with them in place.
    light->SetEnabled(false);
    light->SetEnabled(true);
    const engine::RenderSettings& now = renderer().settings;
    EXPECT_TRUE(VecNear(now.lightDirection, {0, -1, 0}));
    EXPECT_TRUE(VecNear(now.lightColour, {0.3f, 0.2f, 0.1f}));
    EXPECT_TRUE(VecNear(now.ambientColour, {0.7f, 0.6f, 0.5f}));
    // The renderer keeps the sun's light when the sun goes, for the next scene to change.
    light->SetEnabled(false);
    EXPECT_TRUE(VecNear(renderer().settings.lightDirection, {0, -1, 0}));
}

}  // namespace
