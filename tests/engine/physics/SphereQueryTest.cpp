/*
 * Checks the two queries that use a sphere: sweeping one along a ray, and listing the colliders
 * that one at rest overlaps. Sweep tests compare the distance, contact point and normal with
 * values worked out from the shapes, using a wider tolerance than for rays. Overlap tests compare
 * lists of names, so they check the order of the results as well as their content.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/render/Ray.h"
#include "engine/util/Log.h"

using engine::Physics;
using engine::RaycastHit;
using physicstest::ExpectNear;

namespace {

constexpr float kInf = Physics::Infinity;
const glm::vec3 kOrigin{0, 0, 0};
const glm::vec3 kForward{0, 0, 1};

// Keeps the order of the results, so comparing names also compares order. Each reference is
// followed without a check and has to be alive.
std::vector<std::string> Names(const std::vector<engine::Ref<engine::Collider>>& colliders) {
    std::vector<std::string> names;
    for (const auto& c : colliders) {
        names.push_back(c->object().name);
    }
    return names;
}

class SphereCastTest : public physicstest::PhysicsTest {};

TEST_F(SphereCastTest, HitsWhatAThinRayPassesBy) {
    // The olive's near edge is at x = 0.2, so a thin ray at x = 0 misses it. A sweep hits once its
    // radius plus 0.1 exceeds 0.3: 0.25 does, 0.15 does not.
    AddSphere({0.3f, 0, 5}, 0.1f, 0, "olive");
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(kOrigin, kForward, hit));
    ASSERT_TRUE(Physics::SphereCast(kOrigin, 0.25f, kForward, hit));
    EXPECT_EQ(hit.object->name, "olive");
    // The centres are 0.35 apart at contact: 0.3 across, sqrt(0.35^2 - 0.3^2) along the ray.
    const float along = std::sqrt(0.35f * 0.35f - 0.3f * 0.3f);
    // The square root is about 0.180, so the sphere has travelled about 4.820 when it touches.
    EXPECT_NEAR(hit.distance, 5.0f - along, physicstest::kSweepTolerance);
    // Runs from the olive's centre to the sweeping sphere's centre at contact. It gives the
    // normal, and 0.1 along it gives the contact point.
    const glm::vec3 towardsCaster = glm::normalize(glm::vec3(-0.3f, 0, -along));
    ExpectNear(hit.point, glm::vec3(0.3f, 0, 5) + 0.1f * towardsCaster,
               physicstest::kSweepTolerance);
    // With the centres only 0.35 apart, stopping a millimetre early tilts the normal by up to
    // about 0.003, more than kSweepTolerance allows.
    ExpectNear(hit.normal, towardsCaster, 5e-3f);
    EXPECT_FALSE(Physics::SphereCast(kOrigin, 0.15f, kForward, hit));
}

TEST_F(SphereCastTest, StopsWhereTheSphereMeetsAFace) {
    AddBox({0, 0, 5}, glm::vec3(2), 0, "table");
    RaycastHit hit;
    // The distance is how far the sphere's centre travels, 4 - 0.5 = 3.5, and the direction's
    // length of 2 doesn't change it. The contact point is on the face itself, at z = 4.
    ASSERT_TRUE(Physics::SphereCast(engine::Ray(kOrigin, {0, 0, 2}), 0.5f, hit));
    EXPECT_NEAR(hit.distance, 3.5f, physicstest::kSweepTolerance);
    ExpectNear(hit.point, {0, 0, 4}, physicstest::kSweepTolerance);
    ExpectNear(hit.normal, {0, 0, -1});
    EXPECT_FALSE(Physics::SphereCast(kOrigin, 0.5f, kForward, hit, 3.4f));
    EXPECT_TRUE(Physics::SphereCast(kOrigin, 0.5f, kForward, hit, 3.6f));

    // A sphere of no size sweeps like a ray.
    ASSERT_TRUE(Physics::SphereCast(kOrigin, 0.0f, kForward, hit));
    EXPECT_NEAR(hit.distance, 4.0f, physicstest::kSweepTolerance);
}

TEST_F(SphereCastTest, NearestOfSeveralWinsAndStartingOverlapsAreIgnored) {
    // This box encloses the starting sphere, and the next sphere, spanning z from -0.5 to 1.5,
    // overlaps it. The sweep has to pass through both.
    AddBox({0, 0, 0}, glm::vec3(4), 0, "around the start");
    AddSphere({0, 0, 0.5f}, 1, 0, "touching the start");
    AddBox({0, 0, 20}, glm::vec3(2), 0, "far");
    AddBox({0, 0, 10}, glm::vec3(0.5f), 0, "near");
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(kOrigin, 0.5f, kForward, hit));
    EXPECT_EQ(hit.object->name, "near");
    // The near box has a half depth of 0.25, so its face is at 9.75, and the sphere's radius takes
    // off another 0.5.
    EXPECT_NEAR(hit.distance, 9.25f, physicstest::kSweepTolerance);
}

TEST_F(SphereCastTest, BadSpheresAreLoggedAndHitNothing) {
    AddBox({0, 0, 5}, glm::vec3(2));
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    RaycastHit hit;
    EXPECT_FALSE(Physics::SphereCast(kOrigin, -0.1f, kForward, hit));
    EXPECT_FALSE(Physics::SphereCast(kOrigin, NAN, kForward, hit));
    EXPECT_FALSE(Physics::SphereCast(kOrigin, 0.1f, {0, 0, 0}, hit));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, -1.0f).empty());
    // One entry for each of the four calls, the zero direction and the overlap included.
    EXPECT_EQ(log.Entries().size(), 4u);
    EXPECT_TRUE(log.ContainsError("radius of 0 or more"));
    engine::Log::SetEchoToStderr(true);
}

class OverlapSphereTest : public physicstest::PhysicsTest {};

TEST_F(OverlapSphereTest, FindsWhatTheSphereReaches) {
    AddBox({0, 0, 5}, glm::vec3(2), 0, "box");  // nearest face at 4
    engine::Object& turned = AddBox({0, 0, -3}, glm::vec3(2), 0, "turned").object();
    turned.transform.SetLocalEulerAngles({0, 45, 0});  // nearest edge at sqrt(2) - 3
    AddSphere({6, 0, 0}, 1, 0, "ball");                // nearest point at 5

    // The turned cube points an edge at the origin, half a diagonal, sqrt(2), from its centre.
    // That leaves a distance of about 1.586.
    const float edge = 3.0f - std::sqrt(2.0f);
    // The radii fall 0.02 to either side of the distances 1.586 and 4, and just past 5, so each
    // collider must appear at its own threshold. Names are listed nearest first.
    const struct {
        float radius;
        std::vector<std::string> found;
    } cases[] = {
        {edge - 0.02f, {}},         {edge + 0.02f, {"turned"}},         {3.98f, {"turned"}},
        {4.02f, {"turned", "box"}}, {5.02f, {"turned", "box", "ball"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        EXPECT_EQ(Names(Physics::OverlapSphere(kOrigin, c.radius)), c.found);
    }
}

TEST_F(OverlapSphereTest, ContainingCollidersComeFirstThenNearestAndTiesInEnablingOrder) {
    AddSphere({-2, 0, 0}, 1, 0, "left");
    AddSphere({2, 0, 0}, 1, 0, "right");
    AddBox({0, 0, 1.5f}, glm::vec3(2), 0, "close");
    AddBox({0, 0, 0}, glm::vec3(8), 0, "around");
    // Spans z from -0.3 to 0.7 and so contains the origin, as "around" does. "close" begins at
    // 0.5, while "left" and "right" are both 1 away and tie.
    AddBox({0, 0, 0.2f}, glm::vec3(1), 0, "snug");
    EXPECT_EQ(Names(Physics::OverlapSphere(kOrigin, 1.5f)),
              (std::vector<std::string>{"around", "snug", "close", "left", "right"}));

    // Enabling it again puts "left" behind "right" in enabling order, which swaps the tied pair
    // and nothing else.
    engine.FindObject("left")->GetComponent<engine::SphereCollider>()->SetEnabled(false);
    engine.FindObject("left")->GetComponent<engine::SphereCollider>()->SetEnabled(true);
    EXPECT_EQ(Names(Physics::OverlapSphere(kOrigin, 1.5f)),
              (std::vector<std::string>{"around", "snug", "close", "right", "left"}));
}

TEST_F(OverlapSphereTest, ARadiusOfZeroTestsAPoint) {
    AddBox({0, 0, 5}, glm::vec3(2), 0, "box");
    // The point is inside the box, which spans z from 4 to 6, and away from its surface. The
    // second point, at 3.9, is 0.1 outside.
    EXPECT_EQ(Names(Physics::OverlapSphere({0.5f, 0.5f, 5.5f}, 0.0f)),
              (std::vector<std::string>{"box"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 3.9f}, 0.0f).empty());
}

}  // namespace
