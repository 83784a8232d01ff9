/*
 * Stores each placement in parent space and derives the world placement on demand. Setters funnel
 * into the three local setters, which mark the subtree stale with a new version; world readers go
 * through Refresh, which rebuilds the caches from the parent chain. Because const reads write
 * those caches, even reading a transform from two threads at once needs outside locking. A fresh
 * transform always has a fresh parent, and the early exits below rely on that.
 */
#include "engine/core/Transform.h"

#include <atomic>
#include <cmath>

#include "engine/core/Object.h"

namespace engine {
namespace {

float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input: 370 gives 10, while -30 stays -30 until this makes it 330.
    if (r < 0.0f) {
        r += 360.0f;
    }
    // fmod can hand back exactly 360 after the addition for tiny negatives.
    return r >= 360.0f ? 0.0f : r;
}

const Transform* ParentTransform(const Transform& t) {
    Object* parent = t.object().parent();
    return parent ? &parent->transform : nullptr;
}

// Never reset, not even between engines: a version handed out twice could hide a change from
// a consumer that saw the first one. Atomic because separate engines may live on separate
// threads.
std::atomic<std::uint64_t> latestVersion{0};

std::uint64_t NextVersion() {
    // fetch_add returns the old value, so adding 1 makes the result equal the counter just after
    // this call. Relaxed order is enough because the counter publishes no other data.
    return latestVersion.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

Transform::Transform(Object& owner) : owner(&owner), version(NextVersion()) {}

glm::mat4 Transform::localMatrix() const {
    glm::mat4 local = glm::mat4_cast(_localRotation);
    // Scaling the columns of the rotation applies scale first, then rotation; the fourth column
    // adds the translation last.
    local[0] *= _localScale.x;
    local[1] *= _localScale.y;
    local[2] *= _localScale.z;
    local[3] = glm::vec4(_localPosition, 1.0f);
    return local;
}

std::uint64_t Transform::LatestWorldVersion() {
    return latestVersion.load(std::memory_order_relaxed);
}

void Transform::SetLocalPosition(const glm::vec3& value) {
    // An exact repeat of the stored value keeps the caches and the version, so consumers do no
    // needless work.
    if (value != _localPosition) {
        _localPosition = value;
        WorldChanged();
    }
}

void Transform::SetLocalRotation(const glm::quat& value) {
    if (value != _localRotation) {
        _localRotation = value;
        WorldChanged();
    }
}

void Transform::SetLocalScale(const glm::vec3& value) {
    if (value != _localScale) {
        _localScale = value;
        WorldChanged();
    }
}

void Transform::WorldChanged() {
    // While stale, the placement has not been read since its last stamp, so that stamp already
    // tells earlier readers to look again.
    if (!worldStale) {
        MarkSubtreeStale(NextVersion());
    }
}

void Transform::MarkSubtreeStale(std::uint64_t stamp) {
    // Stops at a branch that is already stale, since everything below it is stale too. The rest of
    // the subtree shares one stamp.
    if (worldStale) {
        return;
    }
    worldStale = true;
    inverseStale = true;
    version = stamp;
    for (std::size_t i = 0; i < owner->childCount(); ++i) {
        owner->GetChild(i)->transform.MarkSubtreeStale(stamp);
    }
}

void Transform::Refresh() const {
    if (!worldStale) {
        return;
    }
    localToWorld = localMatrix();
    worldRotation = _localRotation;
    worldScale = _localScale;
    if (const Transform* parent = ParentTransform(*this)) {
        // Recursion ends at the nearest fresh ancestor. It must come before the products below,
        // which read the parent's cached fields directly.
        parent->Refresh();
        localToWorld = parent->localToWorld * localToWorld;
        worldRotation = parent->worldRotation * worldRotation;
        worldScale = parent->worldScale * worldScale;
    }
    worldStale = false;
}

glm::quat Transform::FromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::ToEuler(const glm::quat& rotation) {
    // m = Ry * Rx * Rz; glm matrices are column-major, m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float r12 = m[2][1];
    const float sx = glm::clamp(-r12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y;
    float z;
    // Beyond this limit, about 89.7 degrees of pitch, both atan2 pairs shrink towards zero and no
    // longer separate y from z.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: only y - z (or y + z) is defined, so z takes 0.
        z = 0.0f;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::vec3 Transform::position() const {
    Refresh();
    return glm::vec3(localToWorld[3]);
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* parent = ParentTransform(*this);
    // The local position is in the parent's space: under an unrotated, unscaled parent at (10, 0,
    // 0), world (12, 0, 0) is stored as (2, 0, 0).
    SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

glm::quat Transform::rotation() const {
    Refresh();
    return worldRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* parent = ParentTransform(*this);
    // Solves world = parent * local for local, so the parent's inverse goes on the left.
    SetLocalRotation(parent ? glm::inverse(parent->rotation()) * world : world);
}

glm::vec3 Transform::eulerAngles() const {
    return ToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(FromEuler(degrees));
}
glm::vec3 Transform::localEulerAngles() const {
    return ToEuler(_localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(FromEuler(degrees));
}

glm::vec3 Transform::lossyScale() const {
    Refresh();
    return worldScale;
}

glm::mat4 Transform::localToWorldMatrix() const {
    Refresh();
    return localToWorld;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    Refresh();
    if (inverseStale) {
        // Computed only when asked for and kept until the next change. It needs a non-zero scale
        // all the way up the chain, as a flattened matrix has no inverse.
        worldToLocal = glm::inverse(localToWorld);
        inverseStale = false;
    }
    return worldToLocal;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    return rotation() * local;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

glm::vec3 Transform::TransformVector(const glm::vec3& local) const {
    // A w of 0 drops the translation. For an unrotated object at (5, 0, 0) with scale 2, (1, 0, 0)
    // becomes (2, 0, 0) here, (7, 0, 0) as a point and (1, 0, 0) as a direction.
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 0.0f));
}

glm::vec3 Transform::InverseTransformVector(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 0.0f));
}

void Transform::Translate(const glm::vec3& delta, bool inLocalSpace) {
    // A local delta is turned but not scaled, so its length is in world units whatever the
    // object's scale.
    SetPosition(position() + (inLocalSpace ? TransformDirection(delta) : delta));
}

void Transform::RotateAround(const glm::vec3& worldAxis, float degrees) {
    // A near-zero axis has no direction to normalise, so the rotation is left alone.
    if (glm::length(worldAxis) < 1e-12f) {
        return;
    }
    // Multiplying on the left turns about a world axis; on the right it would be a local one.
    SetRotation(glm::angleAxis(glm::radians(degrees), glm::normalize(worldAxis)) * rotation());
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    const glm::vec3 dir = worldTarget - position();
    // A target at the object's own position gives no direction, so the rotation stays as it was.
    if (glm::length(dir) < 1e-6f) {
        return;
    }
    const glm::vec3 f = glm::normalize(dir);
    glm::vec3 r = glm::cross(worldUp, f);
    if (glm::length(r) < 1e-6f) {
        // Up and forward are parallel: any right axis perpendicular to forward will do.
        r = glm::cross(glm::vec3(0, 0, 1), f);
        // Reached when forward lies along z as well; x is then perpendicular to it. A zero worldUp
        // also takes these fallbacks.
        if (glm::length(r) < 1e-6f) {
            r = glm::cross(glm::vec3(1, 0, 0), f);
        }
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    // The columns are the images of +x, +y and +z. With f = (0, 0, 1) and up = (0, 1, 0), r is (1,
    // 0, 0) and the result is the identity.
    SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

}  // namespace engine
