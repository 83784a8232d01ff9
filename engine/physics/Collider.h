#pragma once

#include <cstdint>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"

namespace engine {

template <class T>
class ComponentType;

enum class ShapeKind : std::uint8_t { Box, Sphere };

// A collider's own shape in its object's local space, before the object's scale.
struct ColliderShape {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};  // a sphere has its radius on every axis

    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

// A collider's shape as placed in the world.
struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.0f};  // a sphere has its radius on every axis

    friend bool operator==(const WorldShape&, const WorldShape&) = default;
};

// A shape that the queries of engine::Physics can hit. It lies on its object's layer and follows
// its object's world placement; it takes part while it is enabled on an object that is active in
// the hierarchy. Negative sizes count as their absolute values.
class Collider : public Component {
public:
    // This collider alone, as if no other existed. A ray that starts inside it does not hit it.
    bool Raycast(const Ray& ray, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity()) const;

    // The shape in the object's local space.
    virtual ColliderShape Shape() const = 0;
    // Shape() placed by the object's world transform: a box turns with the object and scales by
    // its lossy scale, a sphere scales by the largest axis of it and so stays round.
    WorldShape ShapeInWorld() const;

protected:
    Collider() = default;
    // The copy is a collider of its own: it joins the physics world when it is enabled.
    Collider(const Collider& other) : Component(other) {}

    // Every setter of the shape goes through here, so the physics world need not compare
    // shapes to see what changed.
    template <class T>
    void SetShapeField(T& field, const T& value) {
        if (value != field) {
            field = value;
            ShapeChanged();
        }
    }

private:
    friend class PhysicsWorld;

    void OnEnable() final;
    void OnDisable() final;
    void ShapeChanged();

    int bodyIndex = -1;  // its place in the physics world while it takes part
};

// A box around `center` (local to the object) with edge lengths `size`.
class BoxCollider final : public Collider {
public:
    // What documents may set on it, call and wire.
    static void Describe(ComponentType<BoxCollider>& type);

    const glm::vec3& center() const { return _center; }
    void SetCenter(const glm::vec3& value) { SetShapeField(_center, value); }
    const glm::vec3& size() const { return _size; }
    void SetSize(const glm::vec3& value) { SetShapeField(_size, value); }

    ColliderShape Shape() const override { return {ShapeKind::Box, _center, _size}; }

private:
    glm::vec3 _center{0.0f};
    glm::vec3 _size{1.0f};
};

// A sphere around `center` (local to the object).
class SphereCollider final : public Collider {
public:
    // What documents may set on it, call and wire.
    static void Describe(ComponentType<SphereCollider>& type);

    const glm::vec3& center() const { return _center; }
    void SetCenter(const glm::vec3& value) { SetShapeField(_center, value); }
    float radius() const { return _radius; }
    void SetRadius(float value) { SetShapeField(_radius, value); }

    ColliderShape Shape() const override {
        return {ShapeKind::Sphere, _center, glm::vec3(_radius)};
    }

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
};

}  // namespace engine
