// 2D physics on Box2D: bodies, colliders, contacts and queries. Units are metres (1 = one tile).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace fq {

class GameObject;
class Rigidbody2D;
class Collider2D;

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode { Force, Impulse };
enum class CollisionDetection { Discrete, Continuous };

struct ContactPoint2D {
    Vector2 point{0, 0};
    /// Points from the other collider towards this one.
    Vector2 normal{0, 0};
};

/// A collision notice, seen from the receiving object's side.
struct Collision {
    GameObject* gameObject = nullptr;      // the other object
    Collider2D* collider = nullptr;        // the other collider
    Collider2D* otherCollider = nullptr;   // this side's collider
    Rigidbody2D* rigidbody = nullptr;      // the other body, if any
    Vector2 relativeVelocity{0, 0};
    std::vector<ContactPoint2D> contacts;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point{0, 0};
    Vector2 normal{0, 0};
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

/// World settings and queries.
class Physics2D {
public:
    static Vector2 gravity();
    static void SetGravity(Vector2 g);
    /// Whether layers a and b collide (all pairs do unless ignored).
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    /// The first enabled collider overlapping the box (centre, size, angle in degrees) on the layers
    /// of `layerMask`; triggers count unless `includeTriggers` is false.
    static Collider2D* OverlapBox(Vector2 centre, Vector2 size, float angleDegrees,
                                  std::uint32_t layerMask = 0xFFFFFFFFu, bool includeTriggers = true);
    static std::vector<Collider2D*> OverlapBoxAll(Vector2 centre, Vector2 size, float angleDegrees,
                                                  std::uint32_t layerMask = 0xFFFFFFFFu, bool includeTriggers = true);
    static Collider2D* OverlapCircle(Vector2 centre, float radius, std::uint32_t layerMask = 0xFFFFFFFFu,
                                     bool includeTriggers = true);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance,
                                std::uint32_t layerMask = 0xFFFFFFFFu, bool includeTriggers = false);
    /// Makes sure the physics world is installed in the engine (idempotent).
    static void Install();
    /// Raw Box2D step time of the last Simulate, in seconds (for benchmarks).
    static double LastStepSeconds();
};

class Rigidbody2D : public Component {
public:
    BodyType bodyType = BodyType::Dynamic;
    float mass = 1;
    float gravityScale = 1;
    float linearDrag = 0;
    float angularDrag = 0.05f;
    bool freezeRotation = true;
    bool simulated = true;
    CollisionDetection collisionDetection = CollisionDetection::Continuous;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// Force in newtons (applied over the next step) or an impulse (changes velocity at once).
    void AddForce(Vector2 force, ForceMode mode = ForceMode::Force);
    bool isKinematic() const { return bodyType == BodyType::Kinematic; }
    void SetKinematic(bool kinematic);
    void SetBodyType(BodyType type);
    void SetGravityScale(float scale);
    void SetMass(float kilograms);
    /// Moves a kinematic body to `position` over the next step (riders are carried along).
    void MovePosition(Vector2 position);
    Vector2 position() const;
    /// Wakes or puts the body to sleep.
    void WakeUp();

    struct Impl;
    Impl* impl() const { return m_impl; }

private:
    Impl* m_impl = nullptr;
};

class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vector2 offset{0, 0};
    float friction = 0.0f;
    float bounciness = 0.0f;
    /// One-way platform: solid only for things coming from above (its local up).
    bool oneWay = false;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The body this collider belongs to (on this object or a parent), or none (static).
    Rigidbody2D* attachedRigidbody() const;
    /// World-space axis-aligned bounds: centre and size.
    Vector2 boundsCentre() const;
    Vector2 boundsSize() const;
    bool IsTouching(const Collider2D& other) const;
    bool IsTouchingLayers(std::uint32_t layerMask = 0xFFFFFFFFu) const;
    /// Rebuilds the Box2D shape after a change of size, offset or trigger flag.
    void Refresh();

    struct Impl;
    Impl* impl() const { return m_impl; }

protected:
    Impl* m_impl = nullptr;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size{1, 1};
    float edgeRadius = 0;
    void Describe(Describer& d) override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    void Describe(Describer& d) override;
};

class PolygonCollider2D : public Collider2D {
public:
    /// Outline in local coordinates (convex or not; it is split as needed).
    std::vector<Vector2> points;
    void Describe(Describer& d) override;
    /// True when the world point lies inside the outline.
    bool OverlapPoint(Vector2 worldPoint) const;
};

class EdgeCollider2D : public Collider2D {
public:
    std::vector<Vector2> points;
    void Describe(Describer& d) override;
};

} // namespace fq
