/*
 * Checks the camera maths helpers: whether a point is in view, how wide the view is in degrees,
 * and how far away a given width just fills it. Expected values come from plain trigonometry, and
 * several tests also pass the helper's answer back through WorldToViewportPoint, where 0 and 1 are
 * the two edges of the view. Tables drive most cases, changing one camera's field of view or
 * aspect from row to row.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/util/Log.h"
#include "game/common/Extentions.h"
#include "game/common/GameMath.h"
#include "support/EngineFixture.h"
#include "support/PlacementExpect.h"

namespace {

using placement::VecNear;

constexpr double pi = 3.14159265358979323846;

double Radians(double degrees) {
    return degrees * pi / 180.0;
}

class CameraHelpersTest : public testsupport::EngineTest {
protected:
    // Aspect is left as the screen gives it, so a test that relies on a square view has to call
    // SetAspect(1) itself.
    engine::Camera& MakeCamera(glm::vec3 position = {}, glm::vec3 euler = {}, bool isMain = true) {
        engine::Object& o = engine.CreateObject("camera");
        o.transform.SetLocalPosition(position);
        o.transform.SetLocalEulerAngles(euler);
        auto* camera = o.AddComponent<engine::Camera>();
        camera->isMainCamera = isMain;
        return *camera;
    }
};

// ---- PointIsVisible ----

struct VisibleCase {
    const char* name;
    glm::vec3 point;
    bool visible;
};

// Camera at the origin looking along +z, 60 degrees vertical, aspect 1: at depth 10 the view
// spans +-10 tan 30 = +-5.7735 both ways.
const float edge = static_cast<float>(10 * std::tan(Radians(30)));

const VisibleCase visibleCases[] = {
    {"centre", {0, 0, 10}, true},
    {"just inside the top", {0, edge * 0.999f, 10}, true},
    {"just above the top", {0, edge * 1.001f, 10}, false},
    {"just inside the bottom", {0, -edge * 0.999f, 10}, true},
    {"just below the bottom", {0, -edge * 1.001f, 10}, false},
    {"just inside the right", {edge * 0.999f, 0, 10}, true},
    {"just past the right", {edge * 1.001f, 0, 10}, false},
    {"just inside the left", {-edge * 0.999f, 0, 10}, true},
    {"just past the left", {-edge * 1.001f, 0, 10}, false},
    {"inside a corner", {edge * 0.99f, -edge * 0.99f, 10}, true},
    {"right but too high", {edge * 0.5f, edge * 1.2f, 10}, false},
    {"very far away on the axis", {0, 0, 900}, true},
    {"behind, on the axis: depth is not tested", {0, 0, -10}, true},
    {"behind, within the mirrored view", {edge * 0.5f, edge * 0.5f, -10}, true},
    {"behind, off to the side", {edge * 2, 0, -10}, false},
};

TEST_F(CameraHelpersTest, PointIsVisibleTable) {
    engine::Camera& camera = MakeCamera();
    camera.SetAspect(1);
    for (const VisibleCase& c : visibleCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Extentions::PointIsVisible(camera, c.point), c.visible);
    }
}

TEST_F(CameraHelpersTest, PointIsVisibleIncludesTheEdgesExactly) {
    engine::Camera& camera = MakeCamera();
    camera.SetAspect(1);
    const struct {
        const char* name;
        int axis;     // 0: x, 1: y
        float sign;   // which way from the centre
        float bound;  // the viewport coordinate of that edge
    } edges[] = {{"right", 0, 1, 1}, {"left", 0, -1, 0}, {"top", 1, 1, 1}, {"bottom", 1, -1, 0}};
    // Counts the edges that were really tested, so the test cannot pass by skipping all four.
    int exactEdges = 0;
    for (const auto& e : edges) {
        SCOPED_TRACE(e.name);
        const auto pointAt = [&](float offset) {
            glm::vec3 p(0, 0, 10);
            p[e.axis] = e.sign * offset;
            return p;
        };
        const auto inside = [&](float offset) {
            const float v = camera.WorldToViewportPoint(pointAt(offset))[e.axis];
            return v >= 0.0f && v <= 1.0f;
        };
        // Walk float by float out to the last offset that still maps into 0-1.
        float offset = edge * 0.9999f;
        // Near 5.77 neighbouring floats are about 4.8e-7 apart, and the start lies about 5.8e-4
        // short of the edge, so this takes some 1200 steps. It ends with offset inside and the
        // very next float outside, which the checks below depend on.
        while (inside(std::nextafter(offset, 1e9f))) {
            offset = std::nextafter(offset, 1e9f);
        }
        // An exact comparison on purpose: a value merely close to 0 or 1 would not show whether
        // the limit itself is included.
        if (camera.WorldToViewportPoint(pointAt(offset))[e.axis] != e.bound) {
            continue;  // rounding skips the edge value itself here
        }
        ++exactEdges;
        EXPECT_TRUE(Extentions::PointIsVisible(camera, pointAt(offset))) << "on the edge counts";
        EXPECT_FALSE(Extentions::PointIsVisible(camera, pointAt(std::nextafter(offset, 1e9f))));
    }
    EXPECT_GT(exactEdges, 0) << "no edge could be hit exactly";
}

TEST_F(CameraHelpersTest, PointIsVisibleTurnsWithTheCameraAndKeepsToItsViewport) {
    engine::Camera& camera = MakeCamera({0, 0, 0}, {0, 90, 0});
    camera.SetAspect(1);
    EXPECT_TRUE(Extentions::PointIsVisible(camera, {10, 0, 0})) << "turned right: +x ahead";
    // After the turn depth is measured along +x, so this point has a depth of -2.9 and lies 10
    // units to the side, well outside even the mirrored view.
    EXPECT_FALSE(Extentions::PointIsVisible(camera, {-edge * 0.5f, 0, 10})) << "world +z is aside";
    EXPECT_TRUE(Extentions::PointIsVisible(camera, {10, 0, -edge * 0.5f}));
    camera.rect = {0, 0, 0.5f, 1};  // the left half of the screen
    // Drops the forced aspect of 1 so that the new rect counts. Half of a 1080x1920 screen is
    // 540x1920, an aspect of 0.28, which narrows the half-width at depth 10 from 5.77 to about
    // 1.62. The point 2.89 to the right, visible before, now falls outside.
    camera.ResetAspect();
    EXPECT_TRUE(Extentions::PointIsVisible(camera, {10, 0, 0}));
    EXPECT_FALSE(Extentions::PointIsVisible(camera, {10, 0, -edge * 0.5f}))
        << "a half-width viewport has a narrower view";
}

// ---- HorizontalFOV ----

struct FovCase {
    const char* name;
    float verticalFov;
    float aspect;
};

const FovCase fovCases[] = {
    {"square at 60", 60, 1},
    {"square at 90", 90, 1},
    {"portrait 9:16 at 60", 60, 9.0f / 16.0f},
    {"landscape 16:9 at 60", 60, 16.0f / 9.0f},
    {"wide 2:1 at 90", 90, 2},
    {"narrow", 10, 0.25f},
};

TEST_F(CameraHelpersTest, HorizontalFovTable) {
    engine::Camera& camera = MakeCamera();
    for (const FovCase& c : fovCases) {
        SCOPED_TRACE(c.name);
        camera.fieldOfView = c.verticalFov;
        camera.SetAspect(c.aspect);
        // Aspect scales the tangent of the half angle, not the angle itself. At 90 degrees and
        // aspect 2 the result is 2 * atan(2), about 126.9 degrees rather than 180.
        const double expected =
            2 * std::atan(std::tan(Radians(c.verticalFov) / 2) * c.aspect) * 180 / pi;
        const float horizontal = Extentions::HorizontalFOV(camera);
        EXPECT_NEAR(horizontal, expected, 1e-3);
        if (c.aspect == 1.0f) {
            EXPECT_NEAR(horizontal, c.verticalFov, 1e-3) << "square: the same both ways";
        }
        // The view's right edge is where HorizontalFOV says it is.
        const double half = Radians(horizontal / 2);
        // A point 10 units out, turned from the view axis by half the returned angle. It has to
        // land on viewport x = 1, which tests the helper against the camera's own projection and
        // not just against the formula above.
        const glm::vec3 onEdge(static_cast<float>(10 * std::sin(half)), 0,
                               static_cast<float>(10 * std::cos(half)));
        EXPECT_NEAR(camera.WorldToViewportPoint(onEdge).x, 1.0f, 1e-4f);
    }
}

TEST_F(CameraHelpersTest, HorizontalFovOfThePortraitScreenIsNarrower) {
    engine::Camera& camera = MakeCamera();  // aspect from the 1080x1920 screen
    EXPECT_NEAR(Extentions::HorizontalFOV(camera),
                2 * std::atan(std::tan(Radians(30)) * 0.5625) * 180 / pi, 1e-3);
    EXPECT_LT(Extentions::HorizontalFOV(camera), camera.fieldOfView);
}

// ---- DistanceToFitInCameraViewX ----

TEST_F(CameraHelpersTest, DistanceToFitWithoutMainCameraLogsAndGivesZero) {
    MakeCamera({}, {}, false);  // a camera, but not the main one
    // Has to exist before the call below, or the error would be logged with nothing to capture it.
    engine::LogCapture log;
    EXPECT_EQ(GameMath::DistanceToFitInCameraViewX(4), 0.0f);
    EXPECT_TRUE(log.ContainsError("DistanceToFitInCameraViewX"));
}

TEST_F(CameraHelpersTest, WidthAtTheFittingDistanceSpansTheMainCameraView) {
    const struct {
        const char* name;
        float width;
        float fieldOfView;
        float aspect;  // 0: from the portrait screen
    } cases[] = {
        {"portrait screen", 3, 60, 0},
        {"square", 2, 60, 1},
        {"wide and narrow-angled", 10, 25, 2.5f},
    };
    MakeCamera({0, 0, 0}, {}, false);  // not main: must not be the one measured
    // Moved and turned, so the checks must build their points from the camera's own position and
    // axes instead of the world's.
    engine::Camera& camera = MakeCamera({2, 1.5f, -4}, {10, 35, 0});
    const engine::Transform& t = camera.object().transform;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        camera.fieldOfView = c.fieldOfView;
        if (c.aspect > 0) {
            camera.SetAspect(c.aspect);
        } else {
            // Returns to the screen's aspect, so this row does not depend on an aspect that an
            // earlier row has set.
            camera.ResetAspect();
        }
        // Half the width divided by the tangent of half the horizontal angle gives the distance:
        // for the square row, 1 / tan 30 = 1.73. At that depth the ends of the width must map to x
        // = 0 and x = 1, with the distance itself as the viewport depth.
        const float distance = GameMath::DistanceToFitInCameraViewX(c.width);
        EXPECT_GT(distance, 0.0f);
        const glm::vec3 centre = t.position() + t.forward() * distance;
        const glm::vec3 halfWidth = t.right() * (c.width / 2);
        EXPECT_TRUE(VecNear(camera.WorldToViewportPoint(centre - halfWidth), {0, 0.5f, distance}));
        EXPECT_TRUE(VecNear(camera.WorldToViewportPoint(centre + halfWidth), {1, 0.5f, distance}));
    }
}

}  // namespace
