/*
 * Checks ray queries against boxes and spheres, both through the world and on a single collider. A
 * table of cases covers the geometry: each case builds one object named "target", and one
 * parameterized test sends the same ray down both routes and compares the hits with values worked
 * out by hand. The tests after it use several colliders to check nearest-first order, reuse of a
 * result list, rays that start inside a collider, and input that is rejected with a log entry.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/render/Ray.h"
#include "engine/util/Log.h"
#include "support/HeapCounter.h"

using engine::BoxCollider;
using engine::Object;
using engine::Physics;
using engine::RaycastHit;
using engine::SphereCollider;
using physicstest::ExpectNear;

namespace {

constexpr float kInf = Physics::Infinity;

// The three values after hits are read only when a hit is expected, so a miss can leave them at
// zero.
struct RayCase {
    std::string name;
    std::function<void(engine::Engine&)> build;  // one collider on an object named "target"
    glm::vec3 origin;
    glm::vec3 direction;
    float maxDistance;
    bool hits;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// The test finds the object by this name, so a case has to create its collider through here.
Object& Target(engine::Engine& e, const glm::vec3& position) {
    Object& o = e.CreateObject("target");
    o.transform.SetLocalPosition(position);
    return o;
}

std::function<void(engine::Engine&)> Box(glm::vec3 position, glm::vec3 size,
                                         glm::vec3 euler = glm::vec3(0.0f),
                                         glm::vec3 scale = glm::vec3(1.0f),
                                         glm::vec3 center = glm::vec3(0.0f)) {
    // Everything is captured by value, because the builder runs later, inside the test, when the
    // arguments of this call are long gone.
    return [=](engine::Engine& e) {
        Object& o = Target(e, position);
        o.transform.SetLocalEulerAngles(euler);
        o.transform.SetLocalScale(scale);
        auto* box = o.AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetCenter(center);
    };
}

std::function<void(engine::Engine&)> Sphere(glm::vec3 position, float radius,
                                            glm::vec3 scale = glm::vec3(1.0f),
                                            glm::vec3 center = glm::vec3(0.0f)) {
    // Captured by value for the same reason as in Box. There is no rotation to pass, as turning a
    // sphere about its centre changes nothing a ray could meet.
    return [=](engine::Engine& e) {
        Object& o = Target(e, position);
        o.transform.SetLocalScale(scale);
        auto* sphere = o.AddComponent<SphereCollider>();
        sphere->SetRadius(radius);
        sphere->SetCenter(center);
    };
}

// The -z face of a cube of edge 2 at (0, 0, 10) turned 30 degrees about y.
const glm::vec3 kTurnedFaceNormal{-0.5f, 0.0f, -std::sqrt(3.0f) / 2.0f};
// The face lies 1 from the cube's centre, measured along its normal. The ray meets it at 30
// degrees to that normal, so the gap along the ray is 1 / cos(30) = 2 / sqrt(3), about 1.155, and
// the hit comes at about 8.845.
const float kTurnedFaceDistance = 10.0f - 2.0f / std::sqrt(3.0f);

// GoogleTest finds this function by argument-dependent lookup and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const RayCase& c, std::ostream* out) {
    *out << c.name;
}

// The list stops at hits = false, and the remaining members take their default values.
RayCase Miss(std::string name, std::function<void(engine::Engine&)> build, glm::vec3 origin,
             glm::vec3 direction, float maxDistance = kInf) {
    return {std::move(name), std::move(build), origin, direction, maxDistance, false};
}

// Starts from a miss so that the shared fields are filled in one place, then adds what the hit
// should report.
RayCase Hit(std::string name, std::function<void(engine::Engine&)> build, glm::vec3 origin,
            glm::vec3 direction, glm::vec3 point, glm::vec3 normal, float distance,
            float maxDistance = kInf) {
    RayCase c = Miss(std::move(name), std::move(build), origin, direction, maxDistance);
    c.hits = true;
    c.point = point;
    c.normal = normal;
    c.distance = distance;
    return c;
}

// Expected values come from half extents times scale. A box of size 1 scaled by (2, 1, 4) at z =
// 10 reaches 2 towards the ray, so it is hit at 8; its half width is 1, so a ray at x = 0.8 hits
// and one at 1.2 misses. A sphere takes its largest scale by magnitude: radius 0.5 under (1, -3,
// 2) becomes 1.5, and the hit is at 8.5.
const std::vector<RayCase>& RayCases() {
    const glm::vec3 o{0, 0, 0};
    const glm::vec3 z{0, 0, 1};
    // The normal of a surface met head on by a ray along +z, pointing back at the caster.
    const glm::vec3 facing{0, 0, -1};
    const glm::vec3 cube{2, 2, 2};
    // Distances are in world units whatever the direction's length: from x = -5 along (3, 0, 0) to
    // the face at -1 is 4. For a unit sphere met 0.6 off centre, the surface is sqrt(1 - 0.36) =
    // 0.8 before the centre, so 5 becomes 4.2. The list is built once, on the first call.
    static const std::vector<RayCase> cases = {
        Hit("BoxFrontFace", Box({0, 0, 5}, cube), o, z, {0, 0, 4}, facing, 4),
        Hit("BoxOffCentre", Box({0, 0, 5}, cube), {0.5f, -0.3f, 0}, z, {0.5f, -0.3f, 4}, facing, 4),
        Hit("BoxTopFromAbove", Box({0, 0, 0}, cube), {0.2f, 10, 0.4f}, {0, -1, 0}, {0.2f, 1, 0.4f},
            {0, 1, 0}, 9),
        Hit("DirectionNeedNotBeUnit", Box({0, 0, 0}, cube), {-5, 0.2f, 0.3f}, {3, 0, 0},
            {-1, 0.2f, 0.3f}, {-1, 0, 0}, 4),
        Hit("BoxCentreOffset", Box({0, 0, 5}, cube, {}, {1, 1, 1}, {0, 0, 1}), o, z, {0, 0, 5},
            facing, 5),
        Hit("RotatedBox", Box({0, 0, 10}, cube, {0, 30, 0}), o, z, {0, 0, kTurnedFaceDistance},
            kTurnedFaceNormal, kTurnedFaceDistance),
        Hit("ScaledBox", Box({0, 0, 10}, {1, 1, 1}, {}, {2, 1, 4}), {0.8f, 0, 0}, z, {0.8f, 0, 8},
            facing, 8),
        Miss("ScaledBoxMissedBeyondItsWidth", Box({0, 0, 10}, {1, 1, 1}, {}, {2, 1, 4}),
             {1.2f, 0, 0}, z),
        Hit("RotatedScaledBox", Box({0, 0, 10}, {1, 1, 1}, {0, 90, 0}, {4, 1, 1}), o, z, {0, 0, 8},
            facing, 8),
        Hit("NegativeSizeCountsAsItsSize", Box({0, 0, 5}, -cube), o, z, {0, 0, 4}, facing, 4),
        Hit("ThinBox", Box({0, 0, 5}, {2, 2, 0.002f}), {0.3f, 0.3f, 0}, z, {0.3f, 0.3f, 4.999f},
            facing, 4.999f),
        Miss("ThinBoxPassedCloseBeside", Box({0, 0, 5}, {2, 2, 0.002f}), {-5, 0, 5.01f}, {1, 0, 0}),
        Hit("ThinBoxFromBehind", Box({0, 0, 5}, {2, 2, 0.002f}), {0, 0, 9}, -z, {0, 0, 5.001f},
            {0, 0, 1}, 3.999f),
        // A box of no thickness is kept a millimetre thick on either side.
        Hit("FlatBox", Box({0, 0, 5}, {2, 2, 0}), {0.3f, -0.6f, 0}, z, {0.3f, -0.6f, 4.999f},
            facing, 4.999f),
        Hit("Sphere", Sphere({0, 0, 5}, 1), o, z, {0, 0, 4}, facing, 4),
        Hit("SphereOffCentre", Sphere({0, 0, 5}, 1), {0.6f, 0, 0}, z, {0.6f, 0, 4.2f},
            {0.6f, 0, -0.8f}, 4.2f),
        Hit("SphereScaledByItsLargestAxis", Sphere({0, 0, 10}, 0.5f, {1, -3, 2}), o, z,
            {0, 0, 8.5f}, facing, 8.5f),
        Hit("SphereCentreOffset", Sphere({0, 0, 5}, 1, {1, 1, 1}, {0, 1, 0}), {0, 1, 0}, z,
            {0, 1, 4}, facing, 4),
        Miss("MissesBeside", Box({0, 0, 5}, cube), {3, 0, 0}, z),
        Miss("PointsAway", Box({0, 0, 5}, cube), o, -z),
        Miss("SpherePassedJustOutside", Sphere({0, 0, 5}, 1), {1.01f, 0, 0}, z),
        Miss("StopsShortOfTheMaxDistance", Box({0, 0, 5}, cube), o, z, 3.9f),
        Hit("ReachesWithinTheMaxDistance", Box({0, 0, 5}, cube), o, z, {0, 0, 4}, facing, 4, 4.1f),
        Hit("FarAwayCollider", Box({0, 0, 900}, cube), o, z, {0, 0, 899}, facing, 899),
    };
    return cases;
}

class PhysicsRayCaseTest : public physicstest::PhysicsTest,
                           public ::testing::WithParamInterface<RayCase> {};

TEST_P(PhysicsRayCaseTest, WorldQueryAndSingleColliderAgree) {
    const RayCase& c = GetParam();
    c.build(engine);
    // Asked for by the base type, so one test body serves boxes and spheres.
    auto* target = engine.FindObject("target")->GetComponent<engine::Collider>();

    RaycastHit hit;
    const bool worldHit = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance);
    RaycastHit own;
    const bool ownHit = target->Raycast(engine::Ray(c.origin, c.direction), own, c.maxDistance);
    // These have to be ASSERTs: when a hit is missing, the comparisons below would read results
    // that were never filled in.
    ASSERT_EQ(worldHit, c.hits);
    ASSERT_EQ(ownHit, c.hits);
    if (!c.hits) {
        return;
    }
    // Both results are held to the same expected values, so the two routes can't drift apart
    // unnoticed.
    for (const RaycastHit* h : {&hit, &own}) {
        ExpectNear(h->point, c.point);
        ExpectNear(h->normal, c.normal);
        EXPECT_NEAR(h->distance, c.distance, physicstest::kRayTolerance);
        EXPECT_EQ(h->collider.Get(), target);
        EXPECT_EQ(h->object.Get(), &target->object());
    }
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, PhysicsRayCaseTest, ::testing::ValuesIn(RayCases()),
                         [](const auto& info) { return info.param.name; });

class PhysicsRaycastTest : public physicstest::PhysicsTest {};

TEST_F(PhysicsRaycastTest, NearestOfSeveralCollidersOnTheRayWins) {
    // The far box is added first, so an answer in order of creation would be wrong here.
    AddBox({0, 0, 20}, glm::vec3(2), 0, "far");
    AddSphere({0, 0, 5}, 1, 0, "near");
    AddBox({0, 0, 10}, glm::vec3(2), 0, "middle");
    EXPECT_EQ(FirstHit({0, 0, 0}, {0, 0, 1}), "near");
    EXPECT_EQ(FirstHit({0, 0, 30}, {0, 0, -1}), "far");
    RaycastHit hit;
    // The ray starts between the middle and far boxes and looks back; the middle box ends at z =
    // 11, a distance of 1.
    ASSERT_TRUE(Physics::Raycast(engine::Ray({0, 0, 12}, {0, 0, -1}), hit));
    EXPECT_EQ(hit.object->name, "middle");
    EXPECT_NEAR(hit.distance, 1, physicstest::kRayTolerance);
}

TEST_F(PhysicsRaycastTest, RaycastAllListsEveryHitNearestFirst) {
    AddBox({0, 0, 20}, glm::vec3(2), 0, "far");
    AddSphere({0, 0, 5}, 1, 0, "near");
    AddBox({0, 0, 10}, glm::vec3(2), 0, "middle");
    // This box spans x from 4 to 6, clear of the ray, and must be absent from the list.
    AddBox({5, 0, 10}, glm::vec3(2), 0, "aside");

    const auto hits = Physics::RaycastAll(engine::Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].object->name, "near");
    EXPECT_EQ(hits[1].object->name, "middle");
    EXPECT_EQ(hits[2].object->name, "far");
    EXPECT_NEAR(hits[0].distance, 4, physicstest::kRayTolerance);
    EXPECT_NEAR(hits[1].distance, 9, physicstest::kRayTolerance);
    EXPECT_NEAR(hits[2].distance, 19, physicstest::kRayTolerance);
    ExpectNear(hits[1].point, {0, 0, 9});

    // A range of 12 takes in the surfaces at 4 and 9 but not the one at 19.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 12.0f).size(), 2u);
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 1, 0}).empty());
}

TEST_F(PhysicsRaycastTest, RaycastAllIntoAKeptListReplacesItsHitsWithoutAllocatingOnceGrown) {
    AddBox({0, 0, 20}, glm::vec3(2), 0, "far");
    AddSphere({0, 0, 5}, 1, 0, "near");
    AddBox({0, 0, 10}, glm::vec3(2), 0, "middle");
    const engine::Ray along({0, 0, 0}, {0, 0, 1});
    std::vector<RaycastHit> hits;

    struct Cast {
        engine::Ray ray;
        float maxDistance;
        std::vector<std::string> names;
    };
    // The same list goes through all four casts, with 3, 2, 3 and then 0 hits expected. Entries
    // left over from a longer answer would show up in the shorter ones.
    const Cast casts[] = {
        {along, kInf, {"near", "middle", "far"}},
        {along, 12.0f, {"near", "middle"}},
        {engine::Ray({0, 0, 30}, {0, 0, -1}), kInf, {"far", "middle", "near"}},
        {engine::Ray({0, 0, 0}, {0, 1, 0}), kInf, {}},
    };
    for (const Cast& cast : casts) {
        Physics::RaycastAll(cast.ray, hits, cast.maxDistance);
        std::vector<std::string> names;
        for (const RaycastHit& hit : hits) {
            names.push_back(hit.object->name);
        }
        EXPECT_EQ(names, cast.names);
    }

    // Where each surface was met, facing the ray.
    Physics::RaycastAll(along, hits);
    ASSERT_EQ(hits.size(), 3u);
    const float surfaces[] = {4, 9, 19};
    for (std::size_t i = 0; i < hits.size(); ++i) {
        ExpectNear(hits[i].point, {0, 0, surfaces[i]});
        ExpectNear(hits[i].normal, {0, 0, -1});
        EXPECT_NEAR(hits[i].distance, surfaces[i], physicstest::kRayTolerance);
    }

    // The list has already held three hits, so it has room for the ten repeats. Only the query
    // runs between the two readings, since building a list of names here would add allocations of
    // its own.
    const std::uint64_t before = testsupport::HeapAllocations();
    for (int i = 0; i < 10; ++i) {
        Physics::RaycastAll(along, hits);
    }
    EXPECT_EQ(testsupport::HeapAllocations() - before, 0u);
}

TEST_F(PhysicsRaycastTest, RayStartingInsideAColliderPassesThroughIt) {
    AddBox({0, 0, 0}, glm::vec3(2), 0, "around");
    AddSphere({0, 0, 0}, 3, 0, "bubble");
    AddBox({0, 0, 10}, glm::vec3(2), 0, "behind");
    // The origin is inside both the box and the sphere. Neither is reported, not even where the
    // ray leaves it, so the first hit is the box behind.
    EXPECT_EQ(FirstHit({0, 0, 0}, {0, 0, 1}), "behind");
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0.5f}, {0, 0, 1}).size(), 1u);

    // From inside the sphere only, the box is an ordinary obstacle.
    EXPECT_EQ(FirstHit({0, 0, -2}, {0, 0, 1}), "around");

    // The same rule has to hold when one collider is asked directly: no hit from its centre, a hit
    // from z = -2 outside it.
    auto* box = engine.FindObject("around")->GetComponent<BoxCollider>();
    RaycastHit hit;
    EXPECT_FALSE(box->Raycast(engine::Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_TRUE(box->Raycast(engine::Ray({0, 0, -2}, {0, 0, 1}), hit));
}

TEST_F(PhysicsRaycastTest, ColliderRaycastIgnoresEveryOtherCollider) {
    AddBox({0, 0, 5}, glm::vec3(2), 8, "blocker");
    // The ray starts inside this sphere, and the blocker stands before the target, yet neither may
    // affect a query put to the target alone.
    AddSphere({0, 0, 0}, 0.5f, 8, "around the origin");
    BoxCollider& target = AddBox({0, 0, 10}, glm::vec3(2), 9, "target");
    RaycastHit hit;
    ASSERT_TRUE(target.Raycast(engine::Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.object->name, "target");
    EXPECT_NEAR(hit.distance, 9, physicstest::kRayTolerance);
    EXPECT_FALSE(target.Raycast(engine::Ray({0, 0, 0}, {1, 0, 0}), hit));
    // The target's face is at 9, just past this range of 8.5.
    EXPECT_FALSE(target.Raycast(engine::Ray({0, 0, 0}, {0, 0, 1}), hit, 8.5f));
}

TEST_F(PhysicsRaycastTest, HitsOnlyTheCollidersThatTakePartAtTheirCurrentPlace) {
    BoxCollider& box = AddBox({0, 0, 5}, glm::vec3(2), 0, "box");
    RaycastHit hit;
    ASSERT_TRUE(box.Raycast(engine::Ray({0, 0, 0}, {0, 0, 1}), hit));

    // No step and no world query comes between the move and the cast, so the collider has to bring
    // itself up to date. The face is now at 7 - 1 = 6.
    box.object().transform.SetLocalPosition({0, 0, 7});
    ASSERT_TRUE(box.Raycast(engine::Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 6, physicstest::kRayTolerance);

    // A disabled collider gives no hit even when it is asked directly.
    box.SetEnabled(false);
    EXPECT_FALSE(box.Raycast(engine::Ray({0, 0, 0}, {0, 0, 1}), hit));
}

TEST_F(PhysicsRaycastTest, BadRaysAreLoggedAndHitNothing) {
    AddBox({0, 0, 5}, glm::vec3(2));
    // The errors are expected, so they are kept off stderr. The checks that follow are EXPECTs,
    // which don't leave the function on failure, so the last line still turns the echo back on.
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, NAN, 1}, hit));
    EXPECT_FALSE(Physics::Raycast({INFINITY, 0, 0}, {0, 0, 1}, hit));
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 0}).empty());
    // One entry for each bad query: a zero direction, a NaN in the direction, an infinite origin,
    // and a zero direction given to RaycastAll.
    EXPECT_EQ(log.Entries().size(), 4u);
    EXPECT_TRUE(log.ContainsError("non-zero, finite direction"));
    // Cleared so that the final check covers the two range queries alone.
    log.Clear();
    // A range of zero or less is a valid question with no hit.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 0.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, -1.0f));
    EXPECT_TRUE(log.Entries().empty());
    engine::Log::SetEchoToStderr(true);
}

TEST_F(PhysicsRaycastTest, EmptyWorldHitsNothing) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}).empty());
}

}  // namespace
