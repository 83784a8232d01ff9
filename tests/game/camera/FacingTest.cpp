/*
 * Checks two components that place an object by the main camera: one turns it, the other holds it
 * at a viewport point. The fixture supplies a camera with a fixed pose, each test adds a component
 * to a new object and sets its fields, and stepping the engine applies them.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraRelativePosition.h"
#include "game/camera/FaceCamera.h"
#include "support/EngineFixture.h"
#include "support/PlacementExpect.h"

namespace {

using placement::VecNear;

// A main camera at (1, 2, 3) looking along +x.
class FacingScene : public testsupport::EngineTest {
protected:
    FacingScene() {
        engine::Object& o = engine.CreateObject("Main Camera");
        o.transform.SetPosition(cameraAt);
        o.transform.LookAt(cameraAt + glm::vec3(1, 0, 0));
        camera = o.AddComponent<engine::Camera>();
        camera->isMainCamera = true;
    }

    static constexpr glm::vec3 cameraAt{1, 2, 3};
    engine::Camera* camera = nullptr;
};

// With directionOnly the object takes the camera's own forward wherever it stands; otherwise it
// faces the camera's position. From {1, 2, 8} the way to the camera at {1, 2, 3} is {0, 0, -5},
// hence the expected {0, 0, -1}.
struct FaceCase {
    const char* name;
    glm::vec3 at;
    bool directionOnly;
    glm::vec3 rotationOffset;
    glm::vec3 forward;  // expected
};

// The test library finds this by argument-dependent lookup, so it must stay in the same namespace
// as FaceCase.
void PrintTo(const FaceCase& c, std::ostream* out) {
    *out << c.name;
}

class FaceCameraTest : public FacingScene, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(FaceCameraTest, TheObjectTurnsToTheCamera) {
    const FaceCase& c = GetParam();
    engine::Object& o = engine.CreateObject("Bubble");
    o.transform.SetPosition(c.at);
    auto* face = o.AddComponent<FaceCamera>();
    face->directionOnly = c.directionOnly;
    face->rotationOffset = c.rotationOffset;
    Step(3);
    EXPECT_TRUE(VecNear(o.transform.forward(), c.forward));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaceCameraTest,
    ::testing::Values(FaceCase{"AlongTheView", {5, 0, 9}, true, {0, 0, 0}, {1, 0, 0}},
                      FaceCase{"TowardsTheCamera", {1, 2, 8}, false, {0, 0, 0}, {0, 0, -1}},
                      // Half a turn about y on top of the view's direction.
                      FaceCase{"WithAnOffset", {5, 0, 9}, true, {0, 180, 0}, {-1, 0, 0}},
                      // On the camera there is no way to it: the rotation stays as it was.
                      FaceCase{"OnTheCamera", {1, 2, 3}, false, {0, 0, 0}, {0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FacingScene, ARelativeObjectStaysAtItsViewportPoint) {
    engine::Object& o = engine.CreateObject("Hint");
    auto* place = o.AddComponent<CameraRelativePosition>();
    place->normPosition = {0.25f, 0.75f};
    place->distance = 4;
    Step();
    const glm::vec3 seen = camera->WorldToViewportPoint(o.transform.position());
    EXPECT_NEAR(seen.x, 0.25f, 1e-4f);
    EXPECT_NEAR(seen.y, 0.75f, 1e-4f);
    const engine::Ray ray = camera->ViewportPointToRay({0.25f, 0.75f});
    // The distance is measured along the slanted ray through the viewport point, not as depth
    // along the camera's forward.
    EXPECT_NEAR(glm::length(o.transform.position() - ray.origin), 4.0f, 1e-4f);

    // The object is not touched here; the next step must move it after the camera to keep its
    // place in the view.
    camera->object().transform.SetPosition({-6, 0, 0});
    Step();
    EXPECT_NEAR(camera->WorldToViewportPoint(o.transform.position()).x, 0.25f, 1e-4f);
}

}  // namespace
