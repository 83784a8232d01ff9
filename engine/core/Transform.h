#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Object;

// Placement of an object relative to its parent. The world is left-handed as a camera without
// rotation sees it: +x right, +y up, +z forward. Euler angles are degrees, applied z, then x,
// then y, and read back in [0, 360).
//
// The world placement is cached: a local change (or a new parent) marks this transform and
// everything below it stale, and the next world read recomputes what it needs from the nearest
// fresh ancestor down. worldVersion() tells a consumer that keeps its own copy of a placement
// (as the physics world does) whether it must look again.
class Transform {
public:
    explicit Transform(Object& owner);
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    const glm::vec3& localPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& value);
    const glm::quat& localRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& value);
    const glm::vec3& localScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& value);

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    // Product of the scales up the chain; exact unless a rotated parent scales unevenly.
    glm::vec3 lossyScale() const;

    // Parent space from local space.
    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    // Directions turn with rotation only; vectors are scaled as well.
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
    glm::vec3 TransformVector(const glm::vec3& local) const;
    glm::vec3 InverseTransformVector(const glm::vec3& world) const;

    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }

    void Translate(const glm::vec3& delta, bool inLocalSpace);
    // Turns by `degrees` about `worldAxis` through the object's own position.
    void RotateAround(const glm::vec3& worldAxis, float degrees);
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    Object& object() const { return *owner; }

    // Changes whenever this world placement may have changed (its own local placement, an
    // ancestor's, or its parent), and only then. Versions come from one counter that only
    // grows: a consumer that read the placement when the counter stood at `v` need not look
    // again while worldVersion() <= v.
    std::uint64_t worldVersion() const { return version; }
    // The counter's value now: no world placement has changed since a reading that saw it.
    static std::uint64_t LatestWorldVersion();

    static glm::quat FromEuler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& rotation);

private:
    friend class Object;

    // Marks this transform and everything below it stale, once: a stale transform's whole
    // subtree is stale already.
    void WorldChanged();
    void MarkSubtreeStale(std::uint64_t stamp);
    // Brings the cached world placement up to date (its parent's first).
    void Refresh() const;

    Object* owner;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};

    mutable glm::mat4 localToWorld{1.0f};
    mutable glm::mat4 worldToLocal{1.0f};
    mutable glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale{1.0f};
    mutable bool worldStale = true;
    mutable bool inverseStale = true;
    std::uint64_t version;
};

}  // namespace engine
