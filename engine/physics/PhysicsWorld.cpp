/*
 * Answers ray, sphere-sweep and overlap queries on a Bullet collision world that holds one body
 * per enlisted collider. Enlist, Reshape and Leave keep the body list and each collider's
 * bodyIndex in agreement, which the unchecked indexing relies on. A world-wide cast checks its
 * input, lets the bodies catch up with moved transforms, builds a finite segment, runs the Bullet
 * test through a layer filter and turns hit fractions back into distances. Catching up has to come
 * before the segment is built, because the segment's length is taken from the broadphase bounds.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Object.h"
#include "engine/physics/detail/ColliderBody.h"
#include "engine/physics/detail/QueryFilter.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

using detail::ColliderBody;
using detail::Filtered;
using detail::QueryFilter;
using detail::ToBullet;
using detail::ToGlm;

// How far past the farthest collider an unlimited query reaches. Bullet needs an end point, and
// one just beyond the world keeps hit fractions (and so distances) precise.
constexpr float kReachSlack = 1.0f;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The unit direction of a query, or false (logged) when the query cannot run.
bool ValidCast(const char* query, const glm::vec3& origin, const glm::vec3& direction,
               glm::vec3& unit) {
    const float length = glm::length(direction);
    // Finite components do not guarantee a usable length: components around 1e30 overflow to
    // infinity when squared, and ones around 1e-30 underflow to 0. Both are refused here, before
    // the division. The negated comparison also catches NaN.
    if (!Finite(origin) || !Finite(direction) || !(length > 0.0f) || !std::isfinite(length)) {
        Log::Error(std::string(query) +
                   " needs a finite origin and a non-zero, finite direction; it reports no hit");
        return false;
    }
    unit = direction / length;
    return true;
}

// A radius of 0 passes and makes the query act on a point. The origin of a SphereCast is checked
// here a second time, after ValidCast.
bool ValidSphere(const char* query, const glm::vec3& center, float radius) {
    if (!Finite(center) || !std::isfinite(radius) || radius < 0.0f) {
        Log::Error(std::string(query) +
                   " needs a finite centre and a radius of 0 or more; it reports no hit");
        return false;
    }
    return true;
}

QueryFilter LayerFilter(int layerMask) {
    QueryFilter filter;
    // AllLayers is -1, which converts to an unsigned value with all 32 bits set, so it selects
    // every layer.
    filter.layerMask = static_cast<std::uint32_t>(layerMask);
    return filter;
}

// A cast's straight path: Bullet measures hits as fractions of it.
struct Segment {
    btVector3 from;
    btVector3 to;
    // Must equal the distance between the two ends, since a hit's distance is its fraction times
    // this value.
    float length;

    // Bullet's sweep and single-object tests take transforms instead of points. The rotation stays
    // the identity at both ends, so the path is a pure translation.
    btTransform Start() const { return btTransform(btQuaternion::getIdentity(), from); }
    btTransform End() const { return btTransform(btQuaternion::getIdentity(), to); }
};

// `unit` must be normalised, or `length` would not match the real path. Origin (1, 0, 0), unit (0,
// 0, 1) and length 5 end at (1, 0, 5).
Segment MakeSegment(const glm::vec3& origin, const glm::vec3& unit, float length) {
    const btVector3 from = ToBullet(origin);
    return {from, from + ToBullet(unit) * length, length};
}

// Takes the farther of the two faces on each axis, which gives the farthest corner whether `from`
// is inside or outside the box. From the origin with low (-1, -2, -3) and high (4, 1, 1) the
// offsets are (4, 2, 3), so the result is about 5.39.
float FarthestCorner(const glm::vec3& from, const btVector3& low, const btVector3& high) {
    return glm::length(glm::max(glm::abs(from - ToGlm(low)), glm::abs(from - ToGlm(high))));
}

// The layer filter of a ray, which passes through the collider it starts in.
QueryFilter RayFilter(const Segment& ray, int layerMask) {
    QueryFilter filter = LayerFilter(layerMask);
    filter.skipContaining = ray.from;
    return filter;
}

RaycastHit MakeHit(const btCollisionObject& object, const btVector3& point, const btVector3& normal,
                   float distance) {
    RaycastHit hit;
    hit.point = ToGlm(point);
    // Normalising a near-zero vector would divide by almost nothing, so such a hit reports a zero
    // normal instead.
    hit.normal = normal.fuzzyZero() ? glm::vec3(0.0f) : ToGlm(normal.normalized());
    hit.distance = distance;
    hit.collider = ColliderBody::Of(object).collider();
    // The object is filled in only while the collider reference still resolves.
    if (const Collider* collider = hit.collider.Get()) {
        hit.object = collider->objectRef();
    }
    return hit;
}

// Every hit of a ray, with its collider's enlisting order, into storage that outlives the cast
// (Bullet's own all-hits callback grows arrays of its own at every cast).
struct AllRayHits : btCollisionWorld::RayResultCallback {
    AllRayHits(const Segment& ray, std::vector<std::pair<std::uint64_t, RaycastHit>>& found)
        : ray(ray), found(found) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        const btCollisionObject& object = *result.m_collisionObject;
        m_collisionObject = &object;
        // Bullet says through the flag which space the normal is in; a local one has to be turned
        // by the object's basis to match the world-space normals of the other hits.
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : object.getWorldTransform().getBasis() * result.m_hitNormalLocal;
        btVector3 point;
        point.setInterpolate3(ray.from, ray.to, result.m_hitFraction);
        found.emplace_back(ColliderBody::Of(object).order(),
                           MakeHit(object, point, normal, result.m_hitFraction * ray.length));
        // Returning the unchanged fraction keeps the ray at full length. Returning this hit's
        // fraction would cut the ray there and lose the colliders behind it.
        return m_closestHitFraction;  // on to the next collider
    }

    // Both members are references, so the segment and the vector must outlive the callback.
    const Segment& ray;
    std::vector<std::pair<std::uint64_t, RaycastHit>>& found;
};

// Collects every collider a sphere touches, with the signed distance between their surfaces.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(QueryFilter queryFilter, const btCollisionObject& query)
        : filter(std::move(queryFilter)), probe(&query) {}

    // Decides by the layer filter before any contact points are computed, so colliders off the
    // mask cost no narrowphase work.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet also reports shapes that are merely close (within its contact threshold).
        if (point.getDistance() > 0) {
            return 0;
        }
        // The probe can arrive as either side of the pair, so the other object is found by
        // comparing addresses.
        const btCollisionObject* other =
            a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        // One pair can yield several contact points, so each object is entered once and keeps its
        // deepest value: points at -0.1 and -0.3 leave -0.3.
        auto found = std::find_if(touched.begin(), touched.end(),
                                  [&](const auto& t) { return t.first == other; });
        if (found == touched.end()) {
            touched.emplace_back(other, point.getDistance());
        } else {
            found->second = std::min(found->second, point.getDistance());
        }
        return 0;
    }

    QueryFilter filter;
    const btCollisionObject* probe;
    std::vector<std::pair<const btCollisionObject*, btScalar>> touched;
};

}  // namespace

class PhysicsWorld::Impl {
public:
    // The hits of the latest RaycastAll, kept so that casting again reuses their storage.
    std::vector<std::pair<std::uint64_t, RaycastHit>> rayHits;

    Impl()
        : dispatcher(&configuration),
          broadphase(&noPairs),
          world(&dispatcher, &broadphase, &configuration) {
        // Queries only: nothing ever asks the broadphase for overlapping pairs.
        broadphase.m_deferedcollide = true;
    }

    ~Impl() {
        // The bodies are declared after the world and so are destroyed before it. Detaching them
        // first keeps the world's own destructor from visiting objects that are gone.
        for (auto& body : bodies) {
            world.removeCollisionObject(&body->object());
        }
    }

    int Add(Collider& collider) {
        // The order number grows with each body and is not reused, so it still tells the enabling
        // order after Remove has shuffled the indices. Bodies are held by pointer because the
        // world keeps the address of each object, which must survive growth of the vector.
        bodies.push_back(std::make_unique<ColliderBody>(collider, nextOrder++));
        world.addCollisionObject(&bodies.back()->object());
        return static_cast<int>(bodies.size()) - 1;
    }

    // Removes the body at `index`; the last body takes its place and is returned (or null).
    ColliderBody* Remove(int index) {
        const auto i = static_cast<std::size_t>(index);
        // The world must let go of the object before pop_back destroys the body that owns it.
        world.removeCollisionObject(&bodies[i]->object());
        std::swap(bodies[i], bodies.back());
        bodies.pop_back();
        // With three bodies, removing index 0 moves body 2 into slot 0 and returns it. Removing
        // index 2 swaps the body with itself, leaves two, and returns null because nothing moved.
        return i < bodies.size() ? bodies[i].get() : nullptr;
    }

    // Brings every body whose transform changed since the last query up to date; when no
    // transform anywhere changed, that is known without looking at any of them.
    void FollowMoved() {
        const std::uint64_t now = Transform::LatestWorldVersion();
        if (now == followedVersion) {
            return;
        }
        for (auto& body : bodies) {
            UpdateBroadphase(*body, body->Follow());
        }
        // Stores the version read before the loop, so a change made while following is picked up
        // by the next query.
        followedVersion = now;
    }

    void UpdateBroadphase(ColliderBody& body, bool changed) {
        if (changed) {
            world.updateSingleAabb(&body.object());
            // Counts broadphase refreshes caused by moves and shape changes; adding a body does
            // not count.
            ++shapeUpdates;
        }
    }

    // A cast from `origin` that ends `slack` past every collider, or at maxDistance if sooner.
    Segment Cast(const glm::vec3& origin, const glm::vec3& unit, float maxDistance,
                 float slack) const {
        btVector3 low;
        btVector3 high;
        // The bounds cover all bodies, whatever their layer, and are current only after
        // FollowMoved. With the farthest corner 20 away and a slack of 1, an infinite maxDistance
        // gives a length of 21, while a maxDistance of 5 gives 5.
        broadphase.getBroadphaseAabb(low, high);
        return MakeSegment(origin, unit,
                           std::min(maxDistance, FarthestCorner(origin, low, high) + slack));
    }

    // Every collider on the mask that a sphere at `center` touches, with the signed distance
    // between the surfaces (negative when they overlap).
    std::vector<std::pair<const btCollisionObject*, btScalar>> Overlaps(btSphereShape& sphere,
                                                                        const glm::vec3& center,
                                                                        int layerMask) {
        // The probe is never added to the world; it only lives for this one test.
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
        OverlapCollector overlaps(LayerFilter(layerMask), probe);
        world.contactTest(&probe, overlaps);
        // A member is not moved out implicitly on return, so without std::move the vector would be
        // copied.
        return std::move(overlaps.touched);
    }

    // The declaration order matters: the dispatcher is built from the configuration, the
    // broadphase from the pair cache, and the world from all of these, so each must exist before
    // its user and outlive it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btNullPairCache noPairs;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    std::vector<std::unique_ptr<ColliderBody>> bodies;
    std::uint64_t nextOrder = 0;
    std::uint64_t shapeUpdates = 0;
    std::uint64_t followedVersion = 0;  // Transform::LatestWorldVersion() at the last follow
};

PhysicsWorld::PhysicsWorld(Engine&) : impl(std::make_unique<Impl>()) {}

// Defined here because deleting Impl needs its complete type.
PhysicsWorld::~PhysicsWorld() = default;

// Expects a collider that has no body yet, since the index of an earlier one would be overwritten.
void PhysicsWorld::Enlist(Collider& collider) {
    collider.bodyIndex = impl->Add(collider);
}

void PhysicsWorld::Reshape(Collider& collider) {
    // The index is not checked here; Collider::ShapeChanged calls this only while it is 0 or more.
    ColliderBody& body = *impl->bodies[static_cast<std::size_t>(collider.bodyIndex)];
    impl->UpdateBroadphase(body, body.Reshape());
}

void PhysicsWorld::Leave(Collider& collider) {
    if (ColliderBody* moved = impl->Remove(collider.bodyIndex)) {
        // During a teardown the moved body's collider may be pending too; it still needs its
        // new index.
        if (Collider* other = detail::ResolveUntilDestroyed(moved->collider())) {
            other->bodyIndex = collider.bodyIndex;
        }
    }
    // Cleared last, because the moved body's collider takes over the old index above. From here on
    // -1 marks the collider as not taking part.
    collider.bodyIndex = -1;
}

std::size_t PhysicsWorld::ColliderCount() const {
    return impl->bodies.size();
}

std::uint64_t PhysicsWorld::ShapeUpdateCount() const {
    return impl->shapeUpdates;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask) {
    glm::vec3 unit;
    // The input check runs first, so a bad direction is logged even in an empty world. The negated
    // comparison turns away a NaN maxDistance too. `hit` is left untouched on every path that
    // returns false.
    if (!ValidCast("Raycast", origin, direction, unit) || !(maxDistance > 0.0f) ||
        impl->bodies.empty()) {
        return false;
    }
    impl->FollowMoved();
    const Segment ray = impl->Cast(origin, unit, maxDistance, kReachSlack);
    Filtered<btCollisionWorld::ClosestRayResultCallback> result(RayFilter(ray, layerMask), ray.from,
                                                                ray.to);
    // Selects Bullet's GJK convex cast in place of its default subsimplex cast, which is faster
    // but approximate.
    result.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl->world.rayTest(ray.from, ray.to, result);
    if (!result.hasHit()) {
        return false;
    }
    // A fraction of 0.25 on a path of length 40 is a distance of 10.
    hit = MakeHit(*result.m_collisionObject, result.m_hitPointWorld, result.m_hitNormalWorld,
                  result.m_closestHitFraction * ray.length);
    return true;
}

void PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                              float maxDistance, int layerMask, std::vector<RaycastHit>& hits) {
    // Emptied before the checks, so a refused query does not leave the hits of an earlier one
    // behind.
    hits.clear();
    glm::vec3 unit;
    if (!ValidCast("RaycastAll", origin, direction, unit) || !(maxDistance > 0.0f) ||
        impl->bodies.empty()) {
        return;
    }
    impl->FollowMoved();
    const Segment ray = impl->Cast(origin, unit, maxDistance, kReachSlack);
    std::vector<std::pair<std::uint64_t, RaycastHit>>& found = impl->rayHits;
    // Clearing keeps the capacity, which is what lets later casts run without allocating.
    found.clear();
    Filtered<AllRayHits> result(RayFilter(ray, layerMask), ray, found);
    result.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl->world.rayTest(ray.from, ray.to, result);

    // Bullet reports hits in no useful order. std::sort is not stable, so equal distances are
    // settled explicitly by enlisting order to keep the result repeatable.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.second.distance != b.second.distance ? a.second.distance < b.second.distance
                                                      : a.first < b.first;
    });
    for (const auto& entry : found) {
        hits.push_back(entry.second);
    }
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              RaycastHit& hit, float maxDistance, int layerMask) {
    glm::vec3 unit;
    if (!ValidCast("SphereCast", origin, direction, unit) ||
        !ValidSphere("SphereCast", origin, radius) || !(maxDistance > 0.0f) ||
        impl->bodies.empty()) {
        return false;
    }
    impl->FollowMoved();
    btSphereShape sphere(radius);
    QueryFilter filter = LayerFilter(layerMask);
    // Whatever the sphere touches at the start goes on the skip list; otherwise the sweep could
    // stop there at once and hide the first collider really met on the way.
    for (const auto& [object, distance] : impl->Overlaps(sphere, origin, layerMask)) {
        filter.skip.push_back(object);
    }
    // The slack includes the radius, so the path runs past the colliders by the sphere's own size:
    // radius 2 and a farthest corner 20 away give 23.
    const Segment sweep = impl->Cast(origin, unit, maxDistance, radius + kReachSlack);
    Filtered<btCollisionWorld::ClosestConvexResultCallback> result(std::move(filter), sweep.from,
                                                                   sweep.to);
    impl->world.convexSweepTest(&sphere, sweep.Start(), sweep.End(), result);
    if (!result.hasHit()) {
        return false;
    }
    // The distance is how far the centre travelled, while the point is where the surfaces meet, so
    // the two differ by more than rounding.
    hit = MakeHit(*result.m_hitCollisionObject, result.m_hitPointWorld, result.m_hitNormalWorld,
                  result.m_closestHitFraction * sweep.length);
    return true;
}

std::vector<Ref<Collider>> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                       int layerMask) {
    if (!ValidSphere("OverlapSphere", center, radius) || impl->bodies.empty()) {
        return {};
    }
    impl->FollowMoved();
    btSphereShape sphere(radius);
    auto touched = impl->Overlaps(sphere, center, layerMask);
    // The values are signed surface distances of 0 or less, so ascending order puts the deepest
    // overlap first: -3.5 comes before -2, and a mere touch at 0 comes last.
    std::sort(touched.begin(), touched.end(), [](const auto& a, const auto& b) {
        return a.second != b.second
                   ? a.second < b.second
                   : ColliderBody::Of(*a.first).order() < ColliderBody::Of(*b.first).order();
    });
    std::vector<Ref<Collider>> colliders;
    colliders.reserve(touched.size());
    for (const auto& [object, distance] : touched) {
        colliders.push_back(ColliderBody::Of(*object).collider());
    }
    return colliders;
}

bool PhysicsWorld::RaycastCollider(const Collider& collider, const glm::vec3& origin,
                                   const glm::vec3& direction, RaycastHit& hit, float maxDistance) {
    glm::vec3 unit;
    // A collider that is not enlisted has no body to test and reports no hit.
    if (!ValidCast("Collider::Raycast", origin, direction, unit) || !(maxDistance > 0.0f) ||
        collider.bodyIndex < 0) {
        return false;
    }
    ColliderBody& body = *impl->bodies[static_cast<std::size_t>(collider.bodyIndex)];
    // Only this body is brought up to date. followedVersion stays as it was, so the next
    // world-wide query still looks at the others.
    impl->UpdateBroadphase(body, body.Follow());
    btCollisionObject& object = body.object();
    // No filter takes part in this cast, so the rule that a ray passes through the collider it
    // starts in is applied by hand.
    if (body.Contains(ToBullet(origin))) {
        return false;
    }
    btVector3 low;
    btVector3 high;
    // The reach comes from this collider's own bounds instead of the whole world's, which keeps
    // the segment short and the hit fraction precise.
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
    const Segment ray = MakeSegment(
        origin, unit, std::min(maxDistance, FarthestCorner(origin, low, high) + kReachSlack));
    btCollisionWorld::ClosestRayResultCallback result(ray.from, ray.to);
    result.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    // Tests the one object directly, without the broadphase, so neither layers nor other colliders
    // have a say.
    btCollisionWorld::rayTestSingle(ray.Start(), ray.End(), &object, object.getCollisionShape(),
                                    object.getWorldTransform(), result);
    if (!result.hasHit()) {
        return false;
    }
    hit = MakeHit(object, result.m_hitPointWorld, result.m_hitNormalWorld,
                  result.m_closestHitFraction * ray.length);
    return true;
}

}  // namespace engine
