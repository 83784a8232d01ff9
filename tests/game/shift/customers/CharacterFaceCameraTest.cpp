// Where a customer's head looks: at the camera, lowered by at most 14 degrees, and nowhere new
// when there is no direction to take.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/shift/customers/CharacterFaceCamera.h"
#include "support/EngineFixture.h"

namespace {

float DegreesBetween(glm::vec3 a, glm::vec3 b) {
    return glm::degrees(
        std::acos(glm::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

struct GazeCase {
    glm::vec3 toCamera;
    float lowered;  // degrees below the camera
};

TEST(CharacterFaceCameraGaze, LooksAtTheCameraLoweredByAtMostFourteenDegrees) {
    const std::vector<GazeCase> cases{
        {{0.0f, 0.0f, -3.0f}, 14.0f},
        {{0.0f, 2.0f, -2.0f}, 14.0f},
        {{1.0f, 0.5f, 0.2f}, 14.0f},
        // Nearly straight down: it stops at down rather than turning past it.
        {{0.0f, -10.0f, -0.1f}, DegreesBetween({0.0f, -10.0f, -0.1f}, {0.0f, -1.0f, 0.0f})},
    };
    for (const GazeCase& c : cases) {
        const glm::vec3 gaze = CharacterFaceCamera::GazeFor(c.toCamera);
        EXPECT_NEAR(glm::length(gaze), 1.0f, 1e-5f);
        EXPECT_NEAR(DegreesBetween(gaze, c.toCamera), c.lowered, 0.01f);
        EXPECT_LE(gaze.y, glm::normalize(c.toCamera).y) << "lowered, not raised";
        // Only lowered: the side it looks to stays the camera's.
        EXPECT_NEAR(glm::dot(glm::cross(gaze, c.toCamera), glm::vec3(0.0f, 1.0f, 0.0f)), 0.0f,
                    1e-4f);
    }
}

TEST(CharacterFaceCameraGaze, NoDirectionGivesNone) {
    for (const glm::vec3 toCamera :
         {glm::vec3(0.0f), glm::vec3(0.0f, 3.0f, 0.0f), glm::vec3(0.0f, -2.0f, 0.0f)}) {
        EXPECT_EQ(CharacterFaceCamera::GazeFor(toCamera), glm::vec3(0.0f));
    }
}

class CharacterFaceCameraTest : public testsupport::EngineTest {};

TEST_F(CharacterFaceCameraTest, TurnsTheNeckAfterTheFrameAndKeepsItWithTheCameraOnIt) {
    auto* camera = engine.CreateObject("Main Camera").AddComponent<engine::Camera>();
    camera->isMainCamera = true;
    camera->object().transform.SetPosition({2.0f, 1.5f, 0.0f});
    engine::Object& neck = engine.CreateObject("Neck");
    neck.transform.SetPosition({0.0f, 1.5f, 0.0f});
    neck.AddComponent<CharacterFaceCamera>();
    Step();
    EXPECT_NEAR(DegreesBetween(neck.transform.forward(), {1.0f, 0.0f, 0.0f}), 14.0f, 0.01f);
    EXPECT_GT(neck.transform.up().y, 0.9f) << "the crown stays up";

    const glm::quat before = neck.transform.rotation();
    camera->object().transform.SetPosition(neck.transform.position());
    Step();
    EXPECT_EQ(neck.transform.rotation(), before);
}

}  // namespace
