// The Box2D world behind Physics2D: records of bodies and colliders, the contact queue and its
// dispatch, transform sync. Internal to platform/physics; game code uses Physics2D.h.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/ShapeBuilder.h"

namespace fq {

struct ComponentType;

/// What a fixture tells the world about its collider: one per collider, shared by its fixtures.
struct FixtureTag {
    Collider2D* collider = nullptr;
    /// Changes whenever the collider is attached anew, so that stale contact notices are dropped.
    std::uint64_t serial = 0;
    bool oneWay = false;
    /// The collider's local up in its body's frame (one-way platforms).
    b2Vec2 upBody{0, 1};
};

struct Collider2D::Impl {
    explicit Impl(Collider2D& c) : owner(&c) { tag.collider = &c; }
    Collider2D* owner;
    FixtureTag tag;
    b2Body* body = nullptr;                  // the body holding the fixtures
    Rigidbody2D::Impl* home = nullptr;       // that body's record, or nullptr when static (below)
    std::vector<b2Fixture*> fixtures;
    int listIndex = -1;                      // place in the world's collider list while attached
    bool listedShared = false;               // that list is the one of shared static colliders
    bool live = false;                       // between OnEnable and OnDisable
    bool child = false;                      // on a descendant of its body's object
    /// Static, on one of the world's shared static bodies, its shapes built in world space for
    /// the pose below. Once its object moves it gets a static body of its own. Its object is
    /// watched for moves (MoveWatch) rather than looked at every step.
    bool shared = false;
    std::uint64_t syncedVersion = 0;         // static: the transform version it follows
    Vector3 syncedScale{1, 1, 1};
    b2Vec2 sharedPosition{0, 0};             // shared: the world pose its shapes were built for
    float sharedAngle = 0;

    /// The fields that, when changed, need the fixtures updated.
    struct Settings {
        bool isTrigger = false, oneWay = false;
        Vector2 offset{0, 0};
        float friction = 0, bounciness = 0;
        int layer = 0;
        float shape[3] = {0, 0, 0};
    } applied;

    /// Child colliders: the objects from this one up to (not including) the body's, with the local
    /// poses the fixtures were built for.
    struct Link {
        GameObject* object;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    std::vector<Link> path;
    std::string lastProblem;
};

struct Rigidbody2D::Impl {
    explicit Impl(Rigidbody2D& r) : owner(&r) {}
    Rigidbody2D* owner;
    b2Body* body = nullptr;
    std::vector<Collider2D::Impl*> colliders;
    int listIndex = -1;
    std::uint64_t syncedVersion = 0;
    Vector3 syncedScale{1, 1, 1};
    b2Vec2 syncedPosition{0, 0};
    float syncedAngle = 0;

    struct Settings {
        BodyType type = BodyType::Dynamic;
        float mass = 1, gravityScale = 1, linearDrag = 0, angularDrag = 0;
        bool freezeRotation = true, simulated = true;
        CollisionDetection detection = CollisionDetection::Discrete;
    } applied;

    // Velocity kept while there is no body (before enabling, while disabled); radians for the angle.
    b2Vec2 keptVelocity{0, 0};
    float keptAngularVelocity = 0;
    // MovePosition: the velocity to restore once the body has reached its target, unless another
    // move comes first. Until then the body shows the velocity it moves at (riders read it).
    bool moving = false;    // a move waits for the next step
    bool arrived = false;   // a move was done in the last step
    b2Vec2 velocityBeforeMove{0, 0};
    bool warnedPose = false, warnedSettings = false;
    int depth = 0;                  // bodies on ancestors of this one's object
    bool teleportWaiting = false;   // scratch of SyncTransformsFromBodies
};

/// The physics world installed in the engine. One instance at a time (Current()).
class PhysicsWorld final : public PhysicsSystem, public b2ContactListener, public b2ContactFilter {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The installed world, or nullptr.
    static PhysicsWorld* Current();
    /// The installed world, installing one first when needed.
    static PhysicsWorld& Get();
    /// Bit b of entry a: whether layers a and b collide. Kept across worlds and engine resets.
    static std::uint32_t* LayerMasks();
    static bool LayersCollide(int a, int b);

    void Simulate(float seconds) override;
    b2World& world() { return m_world; }
    double lastStepSeconds() const { return m_lastStepSeconds; }

    // ---- bodies ----
    void AddBody(Rigidbody2D& rb);
    /// Removes the body; its colliders move to the next body up or to static bodies of their own
    /// unless `rehome` is false (the component is going away).
    void RemoveBody(Rigidbody2D& rb, bool rehome = true);
    /// Applies changed fields (type, mass, drag, ...) to the body.
    void ApplySettings(Rigidbody2D::Impl& body);
    void MoveBody(Rigidbody2D::Impl& body, b2Vec2 target);

    // ---- colliders ----
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    /// Rebuilds the fixtures of an attached collider from its fields.
    void RefreshCollider(Collider2D::Impl& c);
    void LayerMatrixChanged();

    /// Delivers the contact ends recorded outside a step (fixtures removed) unless a dispatch or a
    /// step is running, which will deliver them itself.
    void FlushEvents();

    // ---- queries ----
    /// Colliders whose fixtures overlap `shape` at `xf`; stops at the first unless `all`.
    void Overlap(const b2Shape& shape, const b2Transform& xf, std::uint32_t layerMask, bool includeTriggers,
                 std::vector<Collider2D*>& found, bool all);
    RaycastHit2D Raycast(b2Vec2 from, b2Vec2 to, float distance, std::uint32_t layerMask, bool includeTriggers);
    Collider2D* OverlapPoint(b2Vec2 point, std::uint32_t layerMask, bool includeTriggers);

    static FixtureTag* Tag(const b2Fixture* f) {
        // Box2D hands out user data only through a non-const fixture; reading it changes nothing.
        return reinterpret_cast<FixtureTag*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
    }

private:
    enum class Hook { Begin, Stay, End };
    struct ContactEvent {
        bool begin = true;
        bool sensor = false;
        Ref<Collider2D> a, b;
        std::uint64_t serialA = 0, serialB = 0;
        b2Vec2 relativeVelocity{0, 0};   // b's velocity relative to a's, at the time of the notice
        b2Vec2 normal{0, 0};             // from a towards b
        b2Vec2 points[b2_maxManifoldPoints];
        int pointCount = 0;
    };
    struct ContactPair {
        Ref<Collider2D> a, b;
        std::uint64_t serialA = 0, serialB = 0;
        // The body's object, when it is not the collider's own: it hears of the contacts too.
        Ref<GameObject> bodyObjectA, bodyObjectB;
        int touching = 0;   // Box2D contacts between the two colliders (pieces of a split shape)
        bool sensor = false;
        std::uint64_t beganStep = 0;
    };
    struct PairKeyHash {
        std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& k) const {
            return std::hash<std::uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
        }
    };

    // b2ContactListener / b2ContactFilter: record only, never touch bodies or call hooks.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    bool PassesThroughOneWay(b2Contact* contact, b2Fixture* platform, int platformChild, b2Fixture* other,
                             int otherChild) const;

    void SyncBodiesFromTransforms();
    void SyncCollidersFromFields();
    /// Applies changed fields of a collider (trigger flag, material, layer, shape).
    void SyncColliderFields(Collider2D::Impl& c);
    /// A static collider with a body of its own follows its object's transform.
    void SyncOwnStaticBody(Collider2D::Impl& c);
    /// Shared static colliders: those whose objects moved, and a slice of the others' fields.
    void SyncSharedColliders();
    void SyncMovedSharedColliders(GameObject& moved);
    void SyncMovedSharedCollider(Collider2D::Impl& c);
    void SyncTransformsFromBodies();
    void Teleport(Rigidbody2D::Impl& b);
    void WriteBodyPose(Rigidbody2D::Impl& b, bool always);
    int BodyDepth(const Rigidbody2D::Impl& b) const;
    void UpdateDepthsBelow(GameObject& root);

    Rigidbody2D::Impl* FindHome(const Collider2D& c) const;
    void Attach(Collider2D::Impl& c);
    void Detach(Collider2D::Impl& c);
    /// A shared static body with room for one more collider.
    b2Body* SharedStaticBody();
    void LeaveSharedStaticBody(Collider2D::Impl& c);
    b2Body* CreateStaticBody(const GameObject& obj);
    /// New fixtures for a shared static collider, on its shared body or (`ownBody`) on a static
    /// body of its own. Its touching contacts go on: their ends are held until the next step has
    /// found them again.
    void RebuildSharedCollider(Collider2D::Impl& c, bool ownBody);
    void DestroyFixtures(Collider2D::Impl& c);
    void CreateFixtures(Collider2D::Impl& c);
    void CreateFixturesFromShapes(Collider2D::Impl& c);
    bool BuildShapes(Collider2D::Impl& c);
    void UpdateShapesInPlace(Collider2D::Impl& c);
    void CachePath(Collider2D::Impl& c);
    bool PathMatches(const Collider2D::Impl& c) const;
    void ApplyMass(Rigidbody2D::Impl& b);
    void AddToList(Collider2D::Impl& c);
    void RemoveFromList(Collider2D::Impl& c);

    void Dispatch();
    void ProcessEvents();
    /// The ends held back while a collider moved to a body of its own: after the step's begins,
    /// those whose contact was not found again end for real.
    void ProcessHeldEnds();
    /// Gives back the held ends that concern `c` as ordinary ends (it is leaving the world).
    void ReleaseHeldEnds(const Collider2D::Impl& c);
    void OnBegin(ContactEvent& e);
    void OnEnd(ContactEvent& e);
    void Deliver(Hook hook, const ContactPair& pair, const ContactEvent* e);
    void DeliverSide(Hook hook, bool sensor, const Ref<Collider2D>& self, const Ref<Collider2D>& other,
                     const Ref<GameObject>& bodyObject, const ContactEvent* e, bool selfIsA);
    void FillCollision(Hook hook, Collider2D& self, Collider2D* other, const ContactEvent* e, bool selfIsA);
    /// Whether an enabled component of `go` overrides one of the `hooks` (HookMask bits).
    static bool HasListeners(const GameObject& go, std::uint32_t hooks);

    b2World m_world;
    std::vector<Rigidbody2D::Impl*> m_bodies;
    std::vector<Collider2D::Impl*> m_colliders;         // looked at every step
    std::vector<Collider2D::Impl*> m_sharedColliders;   // looked at when they move, and in slices
    std::size_t m_sharedCursor = 0;                     // where the next slice starts
    std::vector<Ref<GameObject>> m_moved;               // scratch for MoveWatch reports
    std::vector<BuiltShape> m_shapes;   // scratch for BuildShapes, kept to avoid allocations
    std::vector<ContactEvent> m_events;
    std::vector<ContactEvent> m_heldEnds;
    const FixtureTag* m_holdingEndsOf = nullptr;   // ends of this collider's contacts are held
    /// Static colliders that stay put share bodies (each Box2D body costs every step, however
    /// idle), a few dozen to a body so that removing one fixture stays cheap.
    struct SharedBody {
        b2Body* body = nullptr;
        int colliders = 0;
    };
    std::vector<SharedBody> m_sharedBodies;
    std::vector<ContactPair> m_pairs;
    std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, std::size_t, PairKeyHash> m_pairIndex;
    std::unordered_set<b2Contact*> m_passing;   // one-way contacts that let the other body through
    Collision m_collision;                      // scratch for collision hooks (no nested dispatch)
    std::uint64_t m_serial = 0;
    std::uint64_t m_stepCount = 0;
    float m_stepSeconds = 0.02f;
    double m_lastStepSeconds = 0;
    bool m_busy = false;   // in a step's sync or dispatch: contact notices wait for the dispatch
};

/// A float that is not a number or infinite.
inline bool Finite(float v) { return v - v == 0.0f; }
inline bool Finite(Vector2 v) { return Finite(v.x) && Finite(v.y); }
inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

} // namespace fq
