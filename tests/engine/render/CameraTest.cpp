/*
 * Checks the camera's mapping between world, viewport and screen, its matrices, its aspect and
 * lens settings, and which camera counts as the main one. Most tests build cameras with MakeCamera
 * inside the engine fixture and compare against values derived from a 60 degree vertical field of
 * view on a 1080 x 1920 screen. The screen size and the main camera are reached through static
 * calls and belong to the running engine, so tests that change them rely on a new engine starting
 * afresh. Destroyed objects need a Step before they are fully gone.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Screen.h"
#include "engine/util/Log.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using engine::Camera;
using engine::CameraRect;
using engine::Screen;

std::string Text(glm::vec3 v) {
    std::ostringstream out;
    // Nine significant digits are enough to tell two different floats apart, so a failure never
    // prints two equal-looking vectors.
    out.precision(9);
    out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    return out.str();
}

::testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    const glm::vec3 gap = glm::abs(actual - expected);
    // Written so that NaN fails: a comparison with NaN is false, and the function then falls
    // through to the failure.
    if (gap.x <= tolerance && gap.y <= tolerance && gap.z <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got " << Text(actual) << ", expected " << Text(expected) << " within " << tolerance;
}

// tan of half the default 60 degree vertical field of view, and the portrait design aspect.
const float tanHalf = static_cast<float>(std::tan(3.14159265358979 / 6.0));
constexpr float portrait = 1080.0f / 1920.0f;

// Angles are in degrees. The default pose stands at the origin and looks along +z.
struct Pose {
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f};
};

class CameraTest : public testsupport::EngineTest {
protected:
    // The engine owns the object, so the reference is good only until the object is destroyed.
    // Cameras are main by default here, which matters to tests that make several.
    Camera& MakeCamera(const Pose& pose = {}, bool isMain = true, const char* name = "camera") {
        engine::Object& o = engine.CreateObject(name);
        o.transform.SetLocalPosition(pose.position);
        o.transform.SetLocalEulerAngles(pose.euler);
        auto* camera = o.AddComponent<Camera>();
        camera->isMainCamera = isMain;
        return *camera;
    }
};

// ---- World to viewport ----

struct ViewportCase {
    const char* name;
    Pose pose;
    CameraRect rect;
    glm::vec3 world;
    // x and y run from 0 at the bottom left to 1 at the top right of the camera's own rectangle; z
    // is the depth along the view direction, negative behind the camera.
    glm::vec3 viewport;
};

// Portrait screen (aspect 9:16), 60 degrees vertical, 10 units out unless said otherwise.
const ViewportCase viewportCases[] = {
    {"straight ahead is the centre", {}, {}, {0, 0, 10}, {0.5f, 0.5f, 10}},
    {"top of the vertical field of view", {}, {}, {0, 10 * tanHalf, 10}, {0.5f, 1, 10}},
    {"bottom of the vertical field of view", {}, {}, {0, -10 * tanHalf, 10}, {0.5f, 0, 10}},
    {"right edge is narrower by the aspect",
     {},
     {},
     {10 * tanHalf * portrait, 0, 10},
     {1, 0.5f, 10}},
    {"left edge, half way up", {}, {}, {-10 * tanHalf * portrait, 5 * tanHalf, 10}, {0, 0.75f, 10}},
    {"farther away the same angle maps the same",
     {},
     {},
     {0, 50 * tanHalf, 100},
     {0.5f, 0.75f, 100}},
    {"behind the camera mirrors through the centre",
     {},
     {},
     {0, 5 * tanHalf, -10},
     {0.5f, 0.25f, -10}},
    {"directly behind lands on the centre", {}, {}, {0, 0, -4}, {0.5f, 0.5f, -4}},
    {"moved camera", {{1, 2, 3}, {}}, {}, {1, 2 + 10 * tanHalf, 13}, {0.5f, 1, 10}},
    {"turned right looks along +x", {{}, {0, 90, 0}}, {}, {10, 0, 0}, {0.5f, 0.5f, 10}},
    {"turned right: its right is world -z",
     {{}, {0, 90, 0}},
     {},
     {10, 0, -10 * tanHalf* portrait},
     {1, 0.5f, 10}},
    // Pitched down by half the field of view, the horizon is the top edge.
    {"pitched down: the horizon is the top edge",
     {{}, {30, 0, 0}},
     {},
     {0, 0, 10},
     {0.5f, 1, 10 * std::sqrt(3.0f) / 2}},
    {"rolled: its right is world +y",
     {{}, {0, 0, 90}},
     {},
     {0, 10 * tanHalf* portrait, 10},
     {1, 0.5f, 10}},
    // Right half of the screen: 540x1920 pixels.
    {"sub-rectangle: centre", {}, {0.5f, 0, 0.5f, 1}, {0, 0, 10}, {0.5f, 0.5f, 10}},
    {"sub-rectangle: right edge from its own aspect",
     {},
     {0.5f, 0, 0.5f, 1},
     {10 * tanHalf * 0.28125f, 0, 10},
     {1, 0.5f, 10}},
};

// At depth 10 the view reaches 10 * tanHalf = 5.77 up and, times 0.5625, 3.25 sideways. Half of
// that height gives 0.5 + 0.5 * 0.5 = 0.75. Behind the camera the division by a negative depth
// flips the sign, hence 0.25. Pitched down 30 degrees, the point (0, 0, 10) lies 5 above the axis
// at depth 8.66, where the view also reaches exactly 5.
TEST_F(CameraTest, WorldToViewportPointTable) {
    for (const ViewportCase& c : viewportCases) {
        SCOPED_TRACE(c.name);
        Camera& camera = MakeCamera(c.pose);
        camera.rect = c.rect;
        EXPECT_TRUE(Near(camera.WorldToViewportPoint(c.world), c.viewport));
        // Destroy only marks the object, and the Step completes it, so cameras do not pile up from
        // case to case.
        engine.Destroy(&camera.object());
        Step();
    }
}

TEST_F(CameraTest, PointInTheCameraPlaneGivesNoNaN) {
    Camera& camera = MakeCamera({{0, 1, 0}, {}});
    // All three points share the camera's z, so their depth is 0 and a plain perspective divide
    // would be by zero; for the eye itself it would even be 0 / 0.
    for (const glm::vec3 world : {glm::vec3(0, 1, 0), glm::vec3(3, 1, 0), glm::vec3(-2, 5, 0)}) {
        const glm::vec3 v = camera.WorldToViewportPoint(world);
        EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z)) << Text(v);
    }
    EXPECT_TRUE(Near(camera.WorldToViewportPoint({0, 1, 0}), {0.5f, 0.5f, 0}))
        << "the eye itself is at the centre";
    EXPECT_GT(camera.WorldToViewportPoint({3, 1, 0}).x, 1.0f) << "a point beside it is far off";
}

// ---- Viewport rectangles and screen points ----

struct RectCase {
    const char* name;
    // `rect` is in fractions of the screen and may reach beyond it; `pixels` is what remains after
    // cutting it to the screen.
    CameraRect rect;
    CameraRect pixels;
    glm::vec2 centreOnScreen;
};

const RectCase rectCases[] = {
    {"whole screen", {}, {0, 0, 1080, 1920}, {540, 960}},
    {"right half", {0.5f, 0, 0.5f, 1}, {540, 0, 540, 1920}, {810, 960}},
    {"top half", {0, 0.5f, 1, 0.5f}, {0, 960, 1080, 960}, {540, 1440}},
    {"reaching past the right edge is cut off", {0.5f, 0, 1, 1}, {540, 0, 540, 1920}, {810, 960}},
    {"starting left of the screen is cut off",
     {-0.5f, 0.25f, 1, 0.5f},
     {0, 480, 540, 960},
     {270, 960}},
};

TEST_F(CameraTest, ViewportRectanglesTable) {
    for (const RectCase& c : rectCases) {
        SCOPED_TRACE(c.name);
        Camera& camera = MakeCamera();
        camera.rect = c.rect;
        const CameraRect pixels = camera.pixelRect();
        EXPECT_FLOAT_EQ(pixels.x, c.pixels.x);
        EXPECT_FLOAT_EQ(pixels.y, c.pixels.y);
        EXPECT_FLOAT_EQ(pixels.width, c.pixels.width);
        EXPECT_FLOAT_EQ(pixels.height, c.pixels.height);
        // The aspect follows the cut rectangle. A rect starting at -0.5 with width 1 covers only 0
        // to 0.5 of the screen, so it is 540 pixels wide, not 1080.
        EXPECT_FLOAT_EQ(camera.aspect(), c.pixels.width / c.pixels.height);

        EXPECT_TRUE(Near(camera.WorldToScreenPoint({0, 0, 10}), {c.centreOnScreen, 10}, 1e-2f));
        // The corner of the view at depth 10 must land on the corner of the pixel rectangle, which
        // ties projection, aspect and cutting together. The tolerance is in pixels, so it is wider
        // than elsewhere.
        const glm::vec3 topRight(10 * tanHalf * camera.aspect(), 10 * tanHalf, 10);
        EXPECT_TRUE(Near(camera.WorldToScreenPoint(topRight),
                         {pixels.x + pixels.width, pixels.y + pixels.height, 10}, 1e-1f));
        engine.Destroy(&camera.object());
        Step();
    }
}

// ---- Round trips and rays ----

TEST_F(CameraTest, ViewportPointsAtADepthLieOnTheirRaysAndMapBack) {
    // Position, angles, rectangle and field of view are all away from their defaults, so a term
    // left out of just one direction of the mapping cannot go unnoticed.
    Camera& camera = MakeCamera({{4, 1.5f, -7}, {20, 135, 10}});
    camera.rect = {0.1f, 0.2f, 0.6f, 0.5f};
    camera.fieldOfView = 45;
    const glm::vec3 eye = camera.object().transform.position();
    // The last point lies outside the viewport; the mapping must hold there too.
    const glm::vec2 points[] = {{0.5f, 0.5f}, {0, 0}, {1, 1}, {0.2f, 0.9f}, {1.3f, -0.2f}};
    for (const glm::vec2 v : points) {
        const engine::Ray ray = camera.ViewportPointToRay(v);
        SCOPED_TRACE(Text({v, 0}));
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-6f);
        EXPECT_TRUE(Near(camera.WorldToViewportPoint(ray.origin), {v, camera.nearClipPlane}))
            << "the ray starts on the near plane";
        EXPECT_GT(glm::dot(ray.direction, ray.origin - eye), 0.0f) << "and runs away from the eye";
        for (const float depth : {0.3f, 1.0f, 7.5f, 250.0f}) {
            SCOPED_TRACE(depth);
            const glm::vec3 world = camera.ViewportToWorldPoint({v, depth});
            // The tolerance grows with depth because float error does: at 250 units it is 0.025.
            EXPECT_TRUE(Near(camera.WorldToViewportPoint(world), {v, depth}, 1e-4f * depth));
            const glm::vec3 fromOrigin = world - ray.origin;
            // Splits the offset into the part along the ray and the rest; a point on the ray
            // leaves no rest. This needs the unit direction checked above.
            const float along = glm::dot(fromOrigin, ray.direction);
            EXPECT_GE(along, -1e-4f);
            EXPECT_NEAR(glm::length(fromOrigin - along * ray.direction), 0.0f, 1e-4f * depth)
                << "on the ray";

            const glm::vec3 screen = camera.WorldToScreenPoint(world);
            EXPECT_TRUE(Near(camera.ScreenToWorldPoint(screen), world, 1e-4f * depth));
            // The same pixel must give the same ray whatever depth the point came from.
            const engine::Ray screenRay = camera.ScreenPointToRay(screen);
            EXPECT_TRUE(Near(screenRay.origin, ray.origin));
            EXPECT_TRUE(Near(screenRay.direction, ray.direction));
        }
    }
}

// ---- Matrices ----

TEST_F(CameraTest, WorldToCameraMatrixUsesTheCameraAxesAndIgnoresScale) {
    Camera& camera = MakeCamera({{2, -1, 5}, {15, 200, -30}});
    // Uneven on purpose: if the scale entered the view matrix, the point 5 units ahead would come
    // out at depth 2.5.
    camera.object().transform.SetLocalScale({3, 0.5f, 2});
    const engine::Transform& t = camera.object().transform;
    const glm::mat4 view = camera.worldToCameraMatrix();
    const auto toCamera = [&](glm::vec3 p) { return glm::vec3(view * glm::vec4(p, 1)); };
    EXPECT_TRUE(Near(toCamera(t.position()), {0, 0, 0}));
    // Forward is +z in camera space, so depths in front of the camera are positive.
    EXPECT_TRUE(Near(toCamera(t.position() + t.forward() * 5.0f), {0, 0, 5}));
    EXPECT_TRUE(Near(toCamera(t.position() + t.right() * 2.0f), {2, 0, 0}));
    EXPECT_TRUE(Near(toCamera(t.position() - t.up() * 3.0f), {0, -3, 0}));
    const glm::mat4 identity = camera.cameraToWorldMatrix() * view;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            EXPECT_NEAR(identity[col][row], col == row ? 1.0f : 0.0f, 1e-5f);
        }
    }
}

TEST_F(CameraTest, ProjectionMatrixIsLeftHandedWithGlDepthRange) {
    Camera& camera = MakeCamera();
    camera.nearClipPlane = 0.5f;
    camera.farClipPlane = 200;
    const glm::mat4 projection = camera.projectionMatrix();
    const auto project = [&](glm::vec3 p) {
        const glm::vec4 clip = projection * glm::vec4(p, 1);
        // With w equal to the depth, the divide by w below is the perspective divide. The lambda
        // checks this for each point it is given.
        EXPECT_NEAR(clip.w, p.z, 1e-5f) << "w is the camera-space depth";
        return glm::vec3(clip) / clip.w;
    };
    EXPECT_NEAR(project({0, 0, 0.5f}).z, -1.0f, 1e-5f) << "near plane";
    EXPECT_NEAR(project({0, 0, 200}).z, 1.0f, 1e-4f) << "far plane";
    // Only x and y are under test here. Depth is not linear between the planes, so the expected z
    // is simply taken from a point straight ahead at the same distance.
    EXPECT_TRUE(
        Near(project({20 * tanHalf * portrait, 20 * tanHalf, 20}), {1, 1, project({0, 0, 20}).z}))
        << "top-right corner of the view";
}

// ---- Aspect and screen size ----

TEST_F(CameraTest, AspectFollowsTheScreenUntilSetAndAfterReset) {
    Camera& camera = MakeCamera();
    EXPECT_FLOAT_EQ(camera.aspect(), portrait) << "the portrait design size";
    Screen::SetResolution(1920, 1080);
    EXPECT_FLOAT_EQ(camera.aspect(), 1920.0f / 1080.0f) << "follows without being told";

    camera.SetAspect(2);
    // Neither the new screen nor the half-width rect may change an aspect that was set by hand;
    // left to itself it would now be 400 / 800.
    Screen::SetResolution(800, 800);
    camera.rect = {0, 0, 0.5f, 1};
    EXPECT_FLOAT_EQ(camera.aspect(), 2) << "set explicitly, it stays";
    // With aspect 2 the half width at depth 10 is 10 * tanHalf * 2, so this point sits on the
    // right edge.
    EXPECT_TRUE(Near(camera.WorldToViewportPoint({20 * tanHalf, 0, 10}), {1, 0.5f, 10}))
        << "and the projection uses it";

    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.aspect(), 0.5f) << "the half-width viewport of a square screen";
}

TEST_F(CameraTest, BadAspectsAndScreenSizesAreRefused) {
    Camera& camera = MakeCamera();
    // A value other than the default, so the checks below can tell keeping the old aspect from
    // falling back to the computed one.
    camera.SetAspect(1.5f);
    for (const float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        engine::LogCapture log;
        camera.SetAspect(bad);
        EXPECT_TRUE(log.ContainsError("aspect"));
        EXPECT_FLOAT_EQ(camera.aspect(), 1.5f);
    }
    // One bad side is enough for refusal, and the good side must not be taken over either.
    for (const glm::ivec2 bad : {glm::ivec2(0, 100), glm::ivec2(100, -1), glm::ivec2(0, 0)}) {
        engine::LogCapture log;
        Screen::SetResolution(bad.x, bad.y);
        EXPECT_TRUE(log.ContainsError("Screen.SetResolution"));
        EXPECT_EQ(Screen::width(), Screen::designWidth);
        EXPECT_EQ(Screen::height(), Screen::designHeight);
    }
}

TEST_F(CameraTest, ViewportWithoutAreaStillGivesNumbers) {
    Camera& camera = MakeCamera();
    // A rectangle of no size would make the aspect 0 / 0; it is expected to be 1 instead, so no
    // NaN spreads into the projection.
    camera.rect = {0.2f, 0.2f, 0, 0};
    EXPECT_FLOAT_EQ(camera.aspect(), 1);
    const glm::vec3 v = camera.WorldToViewportPoint({1, 1, 10});
    EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y));
    const engine::Ray ray = camera.ScreenPointToRay({10, 10});
    EXPECT_FALSE(std::isnan(ray.direction.x) || std::isnan(ray.direction.y));
    EXPECT_TRUE(Near(ray.direction, {0, 0, 1})) << "every screen point is its centre";
}

TEST(ScreenTest, EveryEngineStartsAtTheDesignSize) {
    // Declared before both engines, so the folder outlives them.
    testsupport::TempDir dir;
    {
        // The inner scope ends the first engine before the second starts. If the size it set
        // stayed behind, the second would begin at 640 x 480.
        engine::Engine first{engine::EngineConfig{dir.str(), 1u}};
        Screen::SetResolution(640, 480);
        EXPECT_EQ(Screen::width(), 640);
    }
    engine::Engine second{engine::EngineConfig{dir.str(), 1u}};
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
}

// ---- Bad lens settings ----

TEST_F(CameraTest, BadLensIsReportedOnceAndReplacedByTheDefaults) {
    Camera& camera = MakeCamera();
    const glm::vec3 point(1, 2, 10);
    // Taken while the lens is still at its defaults; the bad settings below must give this same
    // point.
    const glm::vec3 expected = camera.WorldToViewportPoint(point);

    const struct {
        const char* name;
        float fieldOfView, nearClip, farClip;
    } cases[] = {
        {"no field of view", 0, 0.3f, 1000},
        {"a half turn", 180, 0.3f, 1000},
        {"NaN field of view", std::numeric_limits<float>::quiet_NaN(), 0.3f, 1000},
        {"near at the eye", 60, 0, 1000},
        {"far before near", 60, 5, 2},
        {"near equals far", 60, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        camera.fieldOfView = c.fieldOfView;
        camera.nearClipPlane = c.nearClip;
        camera.farClipPlane = c.farClip;
        engine::LogCapture log;
        // Three rounds stand in for three frames, since a report on every call would flood the
        // log.
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_TRUE(Near(camera.WorldToViewportPoint(point), expected));
            const glm::mat4 projection = camera.projectionMatrix();
            for (int col = 0; col < 4; ++col) {
                // The dot product of a column with itself is finite only if all four entries are,
                // so one check per column covers NaN and infinity.
                EXPECT_TRUE(std::isfinite(glm::dot(projection[col], projection[col])));
            }
        }
        int errors = 0;
        for (const engine::LogEntry& e : log.Entries()) {
            errors += e.level == engine::LogLevel::Error ? 1 : 0;
        }
        EXPECT_EQ(errors, 1) << "once, not every frame";
        EXPECT_TRUE(log.ContainsError("fieldOfView"));

        // Good values end the bad spell and must also make the next one reportable: the following
        // case expects its own single error from the same camera.
        camera.fieldOfView = 60;
        camera.nearClipPlane = 0.3f;
        camera.farClipPlane = 1000;
        // Drops the error recorded above, so an empty log means that the repaired lens was
        // accepted silently.
        log.Clear();
        camera.projectionMatrix();
        EXPECT_TRUE(log.Entries().empty()) << "fixed: quiet again";
    }
}

// ---- The main camera ----

TEST_F(CameraTest, MainFollowsEnableDisableAndDestroy) {
    EXPECT_EQ(Camera::main(), nullptr) << "none yet";
    Camera& a = MakeCamera({}, true, "a");
    MakeCamera({}, false, "not main");
    Camera& c = MakeCamera({}, true, "c");
    EXPECT_EQ(Camera::main(), &a) << "the first enabled";

    a.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &c);
    a.SetEnabled(true);
    // The order is that of enabling, not of creation: a left the list when disabled and now stands
    // behind c.
    EXPECT_EQ(Camera::main(), &c) << "re-enabled, it queues behind";

    c.object().SetActive(false);
    EXPECT_EQ(Camera::main(), &a) << "an inactive object's camera does not count";
    // By the same rule c comes back behind a, so a would be the main camera again.
    c.object().SetActive(true);

    // Only the flag changes, not the enabled state, so the camera must be skipped at the moment of
    // asking.
    a.isMainCamera = false;
    EXPECT_EQ(Camera::main(), &c) << "the flag is read on every call";
    a.isMainCamera = true;

    // No Step before the check: the camera has to stop counting as soon as Destroy is called, not
    // when the object is finally removed.
    engine.Destroy(&c.object());
    EXPECT_EQ(Camera::main(), &a);
    engine.Destroy(&a.object());
    EXPECT_EQ(Camera::main(), nullptr) << "a camera whose destroy is pending no longer counts";
    Step();
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, MainOverParentDeactivationAndChildCameras) {
    engine::Object& rig = engine.CreateObject("rig");
    engine::Object& head = engine.CreateChild(rig, "head");
    auto* camera = head.AddComponent<Camera>();
    camera->isMainCamera = true;
    EXPECT_EQ(Camera::main(), camera);
    // The camera's own object is not touched; being inactive through a parent must count just the
    // same.
    rig.SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    rig.SetActive(true);
    EXPECT_EQ(Camera::main(), camera);
    // Destroys the component alone; its object stays alive.
    engine.Destroy(camera);
    Step();
    EXPECT_EQ(Camera::main(), nullptr) << "a destroyed component leaves too";
}

TEST_F(CameraTest, TemplateCamerasNeverCountButTheirCopiesDo) {
    engine.RegisterTemplate("Prefabs/Test/Camera", [](engine::Object& root) {
        root.AddComponent<Camera>()->isMainCamera = true;
    });
    engine::Object* stored = engine.LoadTemplate("Prefabs/Test/Camera");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Camera::main(), nullptr) << "templates never run";

    engine::Object& first = engine.Instantiate(*stored);
    // Copied from a live object and not from the template, so the copy must enlist itself and not
    // inherit the place of its source.
    engine::Object& second = engine.Instantiate(first);
    EXPECT_EQ(Camera::main(), first.GetComponent<Camera>());
    engine.Destroy(&first);
    Step();
    EXPECT_EQ(Camera::main(), second.GetComponent<Camera>()) << "a copy enlists on its own";
}

// Uses no fixture, so no engine exists in this test and the static call has to answer null without
// one.
TEST(CameraMainTest, NoEngineMeansNoMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
