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
class ShapeBuilder;
class PhysicsWorld;

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode { Force, Impulse };
/// Discrete: an ordinary body, still swept against static and kinematic bodies so that it never
/// passes through the ground. Continuous: also swept against other dynamic bodies, for fast and
/// small things (projectiles: their templates set it); it costs several times as much per body.
enum class CollisionDetection { Discrete, Continuous };
enum class ColliderShape { Box, Circle, Polygon, Edge };

struct ContactPoint2D {
    Vector2 point{0, 0};
    /// Points from the other collider towards this one.
    Vector2 normal{0, 0};
};

/// A collision notice, seen from the receiving object's side. Valid during the hook only; the other
/// side's pointers are null in an end whose other side is already gone.
struct Collision {
    GameObject* gameObject = nullptr;      // the other object
    Collider2D* collider = nullptr;        // the other collider
    Collider2D* otherCollider = nullptr;   // this side's collider
    Rigidbody2D* rigidbody = nullptr;      // the other body, if any
    /// The other body's velocity relative to this one, in metres per second (at impact for a begin).
    Vector2 relativeVelocity{0, 0};
    /// Touching points (empty for an end).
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
    /// World gravity in m/s², (0, -9.81) unless set; it wakes every dynamic body.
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
    /// The nearest collider along the ray within `distance` metres (`direction` need not be of unit
    /// length); one that contains the origin is not hit. Triggers count only with `includeTriggers`.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance,
                                std::uint32_t layerMask = 0xFFFFFFFFu, bool includeTriggers = false);
    /// The first enabled collider containing the world point.
    static Collider2D* OverlapPoint(Vector2 point, std::uint32_t layerMask = 0xFFFFFFFFu, bool includeTriggers = true);
    /// Makes sure the physics world is installed in the engine (idempotent).
    static void Install();
    /// Raw Box2D step time of the last Simulate, in seconds (for benchmarks).
    static double LastStepSeconds();
};

/// A body simulated by the world. Colliders on its object and on its descendants (without a body of
/// their own) are its shapes. Field changes made without the setters are picked up on the next step.
class Rigidbody2D : public Component {
public:
    BodyType bodyType = BodyType::Dynamic;
    float mass = 1;
    float gravityScale = 1;
    float linearDrag = 0;
    float angularDrag = 0.05f;
    bool freezeRotation = true;
    bool simulated = true;
    CollisionDetection collisionDetection = CollisionDetection::Discrete;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~Rigidbody2D() override;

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
    /// Moves a kinematic body to `position` over the next step (riders are carried along); until
    /// the step after, velocity() reads the speed of that move. Call it every step to keep moving.
    /// A body without a Box2D body (static, disabled) is placed there at once.
    void MovePosition(Vector2 position);
    Vector2 position() const;
    /// Wakes or puts the body to sleep.
    void WakeUp();

    struct Impl;
    Impl* impl() const { return m_impl; }

private:
    friend class PhysicsWorld;
    Impl* m_impl = nullptr;
};

/// A shape on a body (its object's or a parent's), or static when there is none: static colliders
/// share bodies until they move (a Box2D body costs every step, however idle). Sizes follow the
/// object's scale. Friction mixes as sqrt(a*b), bounciness as max(a, b).
///
/// Contact hooks (OnCollision*/OnTrigger*, triggers when either side is a trigger) go to the enabled
/// components of both objects, and also to the body's object when the collider sits on a child of
/// it. Begin comes in the step the two start touching, Stay in every later step while they touch,
/// End once when they part or either side is disabled or destroyed; a side that is being destroyed
/// hears nothing more. Two sides without a dynamic body never touch. A one-way platform reports
/// nothing for a body passing through it.
class Collider2D : public Component {
public:
    ~Collider2D() override;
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
    /// True when the world point lies inside this collider (enabled colliders only).
    virtual bool OverlapPoint(Vector2 worldPoint) const;
    /// Rebuilds the Box2D shape after a change of size, offset or trigger flag. Sizes, offsets and
    /// flags are also picked up on the next step, except for a static collider that has stayed
    /// put since it was enabled: the world looks at those in slices, each within 32 steps once
    /// there are more than 32 of them (moves still count in the next step). Changed polygon or
    /// edge points only here.
    void Refresh();

    virtual ColliderShape shapeKind() const = 0;
    struct Impl;
    Impl* impl() const { return m_impl; }
    /// Adds this collider's shapes, in its object's local space, to `out` (used by the world).
    virtual void BuildShapes(ShapeBuilder& out) const = 0;
    /// Up to three numbers that change whenever the shape must be rebuilt (sizes, point counts).
    virtual void ShapeKey(float key[3]) const = 0;

protected:
    friend class PhysicsWorld;
    Impl* m_impl = nullptr;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size{1, 1};
    float edgeRadius = 0;
    void Describe(Describer& d) override;
    ColliderShape shapeKind() const override { return ColliderShape::Box; }
    void BuildShapes(ShapeBuilder& out) const override;
    void ShapeKey(float key[3]) const override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    void Describe(Describer& d) override;
    ColliderShape shapeKind() const override { return ColliderShape::Circle; }
    void BuildShapes(ShapeBuilder& out) const override;
    void ShapeKey(float key[3]) const override;
};

class PolygonCollider2D : public Collider2D {
public:
    /// Outline in local coordinates (convex or not; it is split as needed).
    std::vector<Vector2> points;
    void Describe(Describer& d) override;
    /// True when the world point lies inside the outline (even when it is not convex).
    bool OverlapPoint(Vector2 worldPoint) const override;
    ColliderShape shapeKind() const override { return ColliderShape::Polygon; }
    void BuildShapes(ShapeBuilder& out) const override;
    void ShapeKey(float key[3]) const override;
};

class EdgeCollider2D : public Collider2D {
public:
    std::vector<Vector2> points;
    void Describe(Describer& d) override;
    ColliderShape shapeKind() const override { return ColliderShape::Edge; }
    void BuildShapes(ShapeBuilder& out) const override;
    void ShapeKey(float key[3]) const override;
};

} // namespace fq

FQ_ENUM_NAMES(fq::BodyType, "Dynamic", "Kinematic", "Static");
FQ_ENUM_NAMES(fq::ForceMode, "Force", "Impulse");
FQ_ENUM_NAMES(fq::CollisionDetection, "Discrete", "Continuous");
FQ_ENUM_NAMES(fq::ColliderShape, "Box", "Circle", "Polygon", "Edge");
